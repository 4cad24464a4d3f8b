// A PostgreSQL server of the test's own, for the archive tests on the shared-server store.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kt43x::test {

// A PostgreSQL server of the test's own: initdb into a fresh temporary folder, pg_ctl with its Unix
// socket in that folder and no TCP listener; run as an unprivileged user when the tests run as root.
class PgServer {
public:
    PgServer();   // initdb + start; never throws; check running() / why()
    ~PgServer();  // stops the server (fast) and removes the folder
    PgServer(const PgServer&) = delete; PgServer& operator=(const PgServer&) = delete;
    bool running() const;
    const std::string& why() const;        // the one-line reason when it did not start
    std::string socket_dir() const;
    int port() const;                       // the port number in the socket's name (.s.PGSQL.PORT)
    std::string user() const;               // the superuser role the tests connect as (trust auth on the socket)
    // Creates the database when missing; false with why() set when that fails.
    bool create_database(const std::string& name);
    // "postgresql://USER@/NAME?host=SOCKETDIR&port=PORT" (creates the database first).
    std::string url(const std::string& name = "kt43x");
    void stop();   // pg_ctl stop -m immediate, for tests that take the server away mid-work
    bool start();  // starts again on the same data folder

private:
    bool prepare();
    bool start_on(int port);
    // Runs a tool of the server's bindir as the server's account, its output appended to the
    // tools' log; its exit status, or -1 when it could not run or outlived its guard.
    int run_tool(const std::string& tool, const std::vector<std::string>& args);
    bool fail(const std::string& reason);

    std::string bindir_;
    std::string folder_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool switch_account_ = false;
    bool initialized_ = false;
    int port_ = 0;
    bool running_ = false;
    std::string why_;
};

}  // namespace kt43x::test
