/*
 * Runs plain SQL on an archive's database through Qt SQL. The URL goes through the program's own
 * location parser, which decides the driver and the connection settings, and a callback then works
 * on the opened connection until it is unregistered again. Both public functions are such
 * callbacks. Failures are recorded as non-fatal, so control returns to the calling test, which
 * must cope with an empty result.
 */
#include "archive_probe.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>

#include "archive/archive_location.h"

namespace kt43x::test {

namespace {

// One fixed name serves every call, so a callback must not start another call from here: Qt
// replaces a connection whose name is registered again.
constexpr const char* kConnection = "kt43x-archive-probe";

void connect(QSqlDatabase& db, const archive::ArchiveLocation& where) {
    if (where.engine == archive::ArchiveLocation::Engine::SQLite) {
        db.setDatabaseName(QString::fromStdString(where.path));
        return;
    }
    db.setHostName(QString::fromStdString(where.host));
    // Port zero is not passed on, which leaves the port to the PostgreSQL client library.
    if (where.port) db.setPort(where.port);
    db.setUserName(QString::fromStdString(where.user));
    db.setDatabaseName(QString::fromStdString(where.database));
    db.setConnectOptions(QString::fromStdString(where.options));
}

// Calls use with an open connection of its own to the archive at url.
void with_connection(const std::string& url, const std::function<void(QSqlDatabase&)>& use) {
    std::string why;
    const auto where = archive::parse_archive_location(url, &why);
    EXPECT_TRUE(where) << why;
    if (!where) return;
    {
        const bool sqlite = where->engine == archive::ArchiveLocation::Engine::SQLite;
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", kConnection);
        connect(db, *where);
        if (db.open())
            use(db);
        else
            ADD_FAILURE() << "cannot open " << url << ": " << db.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(kConnection);
}

}  // namespace

std::vector<std::vector<std::string>> archive_rows(const std::string& url, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    with_connection(url, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromStdString(sql))) {
            ADD_FAILURE() << sql << ": " << query.lastError().text().toStdString();
            return;
        }
        while (query.next()) {
            std::vector<std::string>& row = rows.emplace_back();
            // A NULL column becomes an empty string, the same as empty text.
            for (int i = 0; i < query.record().count(); ++i) row.push_back(query.value(i).toString().toStdString());
        }
    });
    return rows;
}

void archive_exec(const std::string& url, const std::vector<std::string>& statements) {
    with_connection(url, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // A failed statement does not stop the ones after it.
        for (const std::string& sql : statements)
            if (!query.exec(QString::fromStdString(sql)))
                ADD_FAILURE() << sql << ": " << query.lastError().text().toStdString();
    });
}

}  // namespace kt43x::test
