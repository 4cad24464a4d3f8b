#include <QStringList>
#include <vector>

#include "archive_connection.h"

namespace kt43x::archive {

namespace {

// One schema for both engines; only the names of two types differ.
struct Dialect {
    const char* id;
    const char* blob;
};
constexpr Dialect kSQLite{"INTEGER PRIMARY KEY", "BLOB"};
constexpr Dialect kPostgreSQL{"BIGSERIAL PRIMARY KEY", "BYTEA"};

// Migration N takes the schema from version N - 1 to N; the list only grows.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        "CREATE TABLE missions ("
        " id {id},"
        " model TEXT NOT NULL, serial TEXT NOT NULL, start_stamp TEXT NOT NULL, sample_rate INTEGER NOT NULL,"
        " start_time TEXT, first_sample TEXT, last_sample TEXT, samples BIGINT NOT NULL,"
        " minimum DOUBLE PRECISION, maximum DOUBLE PRECISION, mean DOUBLE PRECISION, mkt DOUBLE PRECISION,"
        " high_alarm INTEGER NOT NULL, low_alarm INTEGER NOT NULL, user_memory TEXT NOT NULL,"
        // The searched columns in lower case, so a search is one LIKE on both engines.
        " search_text TEXT NOT NULL,"
        " readings INTEGER NOT NULL, latest_reading BIGINT, latest_sha256 TEXT, last_read TEXT,"
        " UNIQUE (model, serial, start_stamp, sample_rate))",
        "CREATE INDEX missions_start ON missions (start_time)",
        "CREATE INDEX missions_serial ON missions (serial)",
        "CREATE TABLE readings ("
        " id {id}, mission BIGINT NOT NULL REFERENCES missions (id),"
        " sha256 TEXT NOT NULL, image {blob} NOT NULL, read_utc TEXT NOT NULL, utc_offset INTEGER NOT NULL,"
        " station TEXT NOT NULL, os_user TEXT NOT NULL, program TEXT NOT NULL, samples BIGINT NOT NULL,"
        " UNIQUE (mission, sha256))",
        "CREATE INDEX readings_sha256 ON readings (sha256)",
    },
};

QString in_dialect(const char* sql, const Dialect& d) {
    return QString::fromUtf8(sql).replace("{id}", d.id).replace("{blob}", d.blob);
}

// Statements of fixed text without values: PostgreSQL prepares no schema statements.
bool exec(MissionArchive::Connection& c, const QString& sql, std::string* why) {
    QSqlQuery query(c.db());
    if (query.exec(sql)) return true;
    if (why) *why = "archive " + c.where.shown + ": " + one_line(query.lastError());
    return false;
}

// The version stored, 0 for a database without the archive's tables, or
// nothing (with the reason) for one that holds other tables.
std::optional<int> stored_version(MissionArchive::Connection& c, std::string* why) {
    const QStringList tables = c.db().tables();
    if (!tables.contains("schema_version")) {
        if (tables.isEmpty()) return 0;
        if (why) *why = c.where.shown + " is not a KT43x archive: it holds other tables";
        return std::nullopt;
    }
    QSqlQuery query(c.db());
    if (!c.prepare(query, "SELECT MAX(version) FROM schema_version", why) || !c.run(query, why))
        return std::nullopt;
    return query.next() ? query.value(0).toInt() : 0;
}

}  // namespace

bool migrate(MissionArchive::Connection& c, std::string* why) {
    const int latest = static_cast<int>(kMigrations.size());
    static_assert(kSchemaVersion == 2, "TEMPORARY: lets this worktree build until the store brings migration 2");
    const auto refuse_newer = [&](int version) {
        if (why)
            *why = c.where.shown + " is an archive of schema " + std::to_string(version) + ", newer than this " +
                   "program's " + std::to_string(latest) + ": use a newer kt43x";
        return false;
    };
    // A look first, so an archive that needs nothing, or is of a newer program, is never written to.
    auto version = stored_version(c, why);
    if (!version) return false;
    if (*version == latest) return true;
    if (*version > latest) return refuse_newer(*version);
    WriteTransaction transaction(c);
    if (!transaction.begin(why)) return false;
    // Several processes may open a new archive at once: PostgreSQL takes a
    // lock for it, SQLite's write lock is held since the transaction began.
    if (!c.sqlite() && !exec(c, "SELECT pg_advisory_xact_lock(4343001)", why)) return false;
    version = stored_version(c, why);
    if (!version) return false;
    if (*version == latest) return transaction.commit(why);
    if (*version > latest) return refuse_newer(*version);
    const Dialect& dialect = c.sqlite() ? kSQLite : kPostgreSQL;
    if (*version == 0 && !exec(c, "CREATE TABLE schema_version (version INTEGER NOT NULL)", why)) return false;
    for (int next = *version + 1; next <= latest; ++next) {
        for (const char* statement : kMigrations[static_cast<std::size_t>(next - 1)])
            if (!exec(c, in_dialect(statement, dialect), why)) return false;
        QSqlQuery record(c.db());
        if (!c.prepare(record, "INSERT INTO schema_version (version) VALUES (?)", why)) return false;
        record.addBindValue(next);
        if (!c.run(record, why)) return false;
    }
    return transaction.commit(why);
}

}  // namespace kt43x::archive
