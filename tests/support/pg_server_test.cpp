// The test's own PostgreSQL server: it answers on its socket only, keeps its data across a
// stop, runs beside another one, and leaves no process or folder behind.
#include "support/pg_server.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/bounded_call.h"
#include "support/run_command.h"

namespace kt43x::test {
namespace {

// With -tA psql prints bare values, one row a line, so a result of 1 reads "1\n" and an empty
// value just "\n". -X keeps a personal psqlrc from changing that.
CommandResult query(const PgServer& server, const std::string& database, const std::string& sql) {
    return run_command({"/usr/bin/env", "psql", "-X", "-tA", "-h", server.socket_dir(), "-p",
                        std::to_string(server.port()), "-U", server.user(), "-d", database, "-c", sql});
}

// Ended, or ended and waiting for a parent that does not reap it.
bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    // No stat file means the process has been reaped.
    if (!std::getline(stat, text)) return true;
    // The line reads like "4242 (postgres) Z 1", with the state right after the name. The search
    // runs from the end because the name may itself hold a bracket and a space.
    const auto name_end = text.rfind(") ");
    return name_end != std::string::npos && text[name_end + 2] == 'Z';
}

TEST(PgServer, AnswersOnItsSocketByPartsAndByUrl) {
    PgServer server;
    ASSERT_TRUE(server.running()) << server.why();
    const std::string port = std::to_string(server.port());
    // Creates the database as well, so the queries below can connect to it.
    const std::string url = server.url("missions");
    EXPECT_EQ(url, "postgresql://kt43x@/missions?host=" + server.socket_dir() + "&port=" + port);
    EXPECT_TRUE(std::filesystem::exists(server.socket_dir() + "/.s.PGSQL." + port));
    EXPECT_TRUE(server.create_database("missions")) << server.why();  // already there

    const struct {
        const char* sql;
        const char* answer;
    } cases[] = {
        {"select 1", "1\n"},
        {"select current_database()", "missions\n"},
        {"select current_user", "kt43x\n"},
        {"select rolsuper from pg_roles where rolname = current_user", "t\n"},
        {"show listen_addresses", "\n"},
        {"show server_version_num", nullptr},  // checked below
    };
    for (const auto& c : cases) {
        const auto answer = query(server, "missions", c.sql);
        ASSERT_EQ(answer.exit_code, 0) << c.sql << ": " << answer.err;
        if (c.answer) {
            EXPECT_EQ(answer.out, c.answer) << c.sql;
        } else {
            // The number is the major version times 10000 plus the minor, so 150000 asks for
            // PostgreSQL 15 or newer.
            EXPECT_GE(std::stoi(answer.out), 150000) << answer.out;
        }
    }
    const auto by_url = run_command({"/usr/bin/env", "psql", "-X", "-tA", url, "-c", "select 1"});
    EXPECT_EQ(by_url.out, "1\n") << by_url.err;
}

// The row is written just before an immediate stop, so finding it again shows that an acknowledged
// commit survives without a clean shutdown.
TEST(PgServer, StopTakesItAwayAndStartBringsItBackWithItsData) {
    PgServer server;
    ASSERT_TRUE(server.running()) << server.why();
    ASSERT_TRUE(server.create_database("kt43x")) << server.why();
    const auto created = query(server, "kt43x", "create table kept (n int); insert into kept values (7)");
    ASSERT_EQ(created.exit_code, 0) << created.err;
    const int port = server.port();

    server.stop();
    EXPECT_FALSE(server.running());
    // A real connection attempt shows that the server is gone, beyond what running() reports.
    EXPECT_NE(query(server, "kt43x", "select 1").exit_code, 0);
    EXPECT_FALSE(server.create_database("other"));
    EXPECT_EQ(server.why(), "the server is stopped");

    ASSERT_TRUE(server.start()) << server.why();
    EXPECT_TRUE(server.running());
    // The same port means that addresses built before the stop still lead to the server.
    EXPECT_EQ(server.port(), port);
    const auto kept = query(server, "kt43x", "select n from kept");
    EXPECT_EQ(kept.out, "7\n") << kept.err;
}

TEST(PgServer, TwoAtOnceEachWithItsOwnFolderAndData) {
    PgServer first;
    PgServer second;
    ASSERT_TRUE(first.running()) << first.why();
    ASSERT_TRUE(second.running()) << second.why();
    EXPECT_NE(first.socket_dir(), second.socket_dir());
    ASSERT_TRUE(first.create_database("only_first")) << first.why();
    EXPECT_EQ(query(first, "only_first", "select 1").out, "1\n");
    EXPECT_NE(query(second, "only_first", "select 1").exit_code, 0);
    // initdb creates the postgres database, so this answer shows that the second server is up and
    // that the query before failed for lack of the database.
    EXPECT_EQ(query(second, "postgres", "select 1").out, "1\n");
}

// The inner block ends the server's life before the checks, so the folder name and process id are
// copied out while it runs.
TEST(PgServer, LeavesNoProcessAndNoFolderBehind) {
    std::string folder;
    pid_t postmaster = 0;
    {
        PgServer server;
        ASSERT_TRUE(server.running()) << server.why();
        folder = server.socket_dir();
        // The first line of postmaster.pid is the server's process id; the file goes away at
        // shutdown, so it is read now.
        std::ifstream(folder + "/data/postmaster.pid") >> postmaster;
        ASSERT_GT(postmaster, 0);
        EXPECT_FALSE(process_gone(postmaster));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Waits with a bound, since the process may need a moment more to disappear after the stop has
    // returned.
    EXPECT_TRUE(eventually([&] { return process_gone(postmaster); }));
}

}  // namespace
}  // namespace kt43x::test
