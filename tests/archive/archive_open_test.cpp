// What the archive refuses to open, in one line, leaving the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <filesystem>
#include <fstream>
#include <thread>

#include "archive/mission_archive.h"
#include "archive_engines.h"
#include "archive_fixtures.h"
#include "support/file_text.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace kt43x::archive {
namespace {

using test::file_text;

// Runs raw SQL on a SQLite file over the named connection "fixture", outside the archive code. The
// ASSERT macros return from this function alone, so the calling test goes on after a failure here.
void run_sqlite(const std::string& file, const std::vector<const char*>& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(QString::fromStdString(file));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* s : statements) ASSERT_TRUE(q.exec(s)) << s;
        db.close();
    }
    // Qt wants a connection removed only once no handle or query uses it, so the inner block ends
    // the lives of q and db first.
    QSqlDatabase::removeDatabase("fixture");
}

TEST(ArchiveOpen, CreatesTheFileAndItsFolderAndOpensItAgain) {
    test::TempFolder folder;
    const std::string file = (folder.path / "a" / "b" / "archive.sqlite").string();
    std::string why;
    {
        auto archive = open_archive("sqlite:" + file, &why);
        ASSERT_TRUE(archive) << why;
        ASSERT_TRUE(archive->store(test::mission_image({}), local_origin("kt43x"), &why)) << why;
    }
    // The first open named the file with the "sqlite:" prefix, this one by its bare path; both
    // must lead to the same archive. The first archive object is already destroyed here, so the
    // row found below was read back from the file.
    auto again = open_archive(file, &why);
    ASSERT_TRUE(again) << why;
    const auto rows = again->missions({}, &why);
    ASSERT_TRUE(rows) << why;
    EXPECT_EQ(rows->size(), 1u);
}

TEST(ArchiveOpen, RefusesWhatIsNoArchiveAndChangesNothing) {
    test::TempFolder folder;
    const auto text = folder.path / "notes.txt";
    std::ofstream(text) << "not a database\n";
    const auto other = folder.path / "other.sqlite";
    run_sqlite(other.string(), {"CREATE TABLE t (x INTEGER)", "INSERT INTO t VALUES (1)"});
    const auto newer = folder.path / "newer.sqlite";
    {
        std::string why;
        ASSERT_TRUE(open_archive(newer.string(), &why)) << why;
    }
    // The version is inserted as a further row and nothing is deleted, yet the refusal expected
    // below has to quote 99.
    run_sqlite(newer.string(), {"INSERT INTO schema_version (version) VALUES (99)"});

    struct Case {
        std::string url;
        std::string reason;
    };
    const Case cases[] = {
        {text.string(), "not an SQLite file"},
        {other.string(), "not a KT43x archive"},
        {newer.string(), "schema 99, newer than this program's " + std::to_string(kSchemaVersion)},
        {folder.path.string(), "not a regular file"},
        // A folder cannot be made under a file, even by root.
        {(text / "archive.sqlite").string(), "cannot make the archive's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Stays empty for the folder and for the path under notes.txt, as neither is a regular
        // file; the comparison after the open is then skipped.
        const std::string before = std::filesystem::is_regular_file(c.url) ? file_text(c.url) : "";
        std::string why;
        EXPECT_FALSE(open_archive(c.url, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        if (!before.empty()) {
            // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two
            // whole database files.
            EXPECT_TRUE(file_text(c.url) == before) << "the file was changed";
        }
    }
}

TEST(ArchiveOpen, SaysWhyAServerCannotBeReached) {
    test::TempFolder folder;
    std::string why;
    // A socket folder where no server listens.
    EXPECT_FALSE(open_archive("postgresql://kt43x@/kt43x?host=" + folder.path.string() + "&port=5999", &why));
    EXPECT_NE(why.find("cannot reach the archive postgresql://"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    test::PgServer& server = test::shared_pg_server();
    ASSERT_TRUE(server.running()) << server.why();
    const std::string url = "postgresql://" + server.user() + "@/missing_db?host=" + server.socket_dir() +
                            "&port=" + std::to_string(server.port());
    // This server does run, so the refusal has to name the database it lacks, not an unreachable
    // host.
    EXPECT_FALSE(open_archive(url, &why));
    EXPECT_NE(why.find("missing_db"), std::string::npos) << why;
}

TEST(ArchiveOpen, SeveralProcessesMayCreateOneArchiveAtOnce) {
    // Each thread its own connection, as each process has.
    test::TempFolder folder;
    const std::string file = (folder.path / "archive.sqlite").string();
    std::vector<std::thread> threads;
    // One slot for each thread: no two threads write the same string, and the slots are read only
    // after the joins, so no lock is needed.
    std::array<std::string, 8> failures;
    for (std::size_t i = 0; i < failures.size(); ++i)
        threads.emplace_back([&, i] {
            std::string why;
            auto archive = open_archive(file, &why);
            if (!archive || !archive->store(test::mission_image({}), local_origin("kt43x"), &why))
                failures[i] = why.empty() ? "failed without a reason" : why;
        });
    for (auto& t : threads) t.join();
    for (const auto& failure : failures) EXPECT_EQ(failure, "");
    std::string why;
    auto archive = open_archive(file, &why);
    ASSERT_TRUE(archive) << why;
    const auto rows = archive->missions({}, &why);
    ASSERT_TRUE(rows) << why;
    // Eight stores of one identical image must end as one mission with one reading, however the
    // threads interleave: the creation of the tables and the check for a known image both have to
    // hold under concurrent connections.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().readings, 1);
}

}  // namespace
}  // namespace kt43x::archive
