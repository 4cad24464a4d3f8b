// The archive's database connection, for the archive's own files: a Qt SQL
// connection of its own name on the opening thread, the engine's
// transactions, and errors as one line.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <optional>
#include <string>

#include "mission_archive.h"

namespace kt43x::archive {

// The first line of a driver's message, which may run over several.
std::string one_line(const QSqlError& error);

// The day after a "YYYY-MM-DD" that exists; nothing for any other text.
std::optional<std::string> day_after(const std::string& day);

// sha256_hex of a blob as the driver gives it.
std::string sha256_of(const QByteArray& bytes);

struct MissionArchive::Connection {
    ArchiveLocation where;
    QString name;  // of the Qt SQL connection

    Connection(ArchiveLocation location, QString connectionName)
        : where(std::move(location)), name(std::move(connectionName)) {}
    ~Connection();
    bool sqlite() const { return where.engine == ArchiveLocation::Engine::SQLite; }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // A prepared statement on this connection; false with the reason when it does not prepare.
    bool prepare(QSqlQuery& query, const QString& sql, std::string* why) const;
    bool run(QSqlQuery& query, std::string* why) const;

    // A write transaction that holds the write lock from its start (SQLite's
    // BEGIN IMMEDIATE), so two writers never both read before either writes.
    bool begin_write(std::string* why);
    bool commit(std::string* why);
    void rollback();
};

// A write transaction that rolls back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(MissionArchive::Connection& c) : c_(c) {}
    ~WriteTransaction() {
        if (open_) c_.rollback();
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    bool begin(std::string* why) { return open_ = c_.begin_write(why); }
    bool commit(std::string* why) {
        open_ = false;
        return c_.commit(why);
    }

private:
    MissionArchive::Connection& c_;
    bool open_ = false;
};

// Appends the entry to the chain's end within the open write transaction:
// takes the chain's end under the write lock, seals and inserts the entry.
std::optional<AuditEntry> append_entry(MissionArchive::Connection& c, AuditEntry entry, std::string* why);

// "mission M has no reading R", or "the archive holds no mission M" when none was named.
std::string missing_reading_text(std::int64_t mission, std::optional<std::int64_t> reading);

// Creates the schema or migrates it to kSchemaVersion; false with the reason
// for a database that is no archive or is of a newer schema.
bool migrate(MissionArchive::Connection& c, std::string* why);

}  // namespace kt43x::archive
