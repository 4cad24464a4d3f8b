/*
 * Runs a private PostgreSQL server by driving its command-line tools as child processes. The
 * constructor finds the tools, makes a temporary folder, initialises a data folder in it and
 * starts the server on a random port, and the destructor undoes this. Each tool goes through
 * run_tool, which logs its output to a file in that folder, and failures quote the last line
 * logged since the step began. Nothing here throws on a failed tool: the reason lands in why_ and
 * the caller gets false.
 */
#include "pg_server.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace kt43x::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "kt43x";
// Another test program may have taken the port an instant before us.
constexpr int kStartAttempts = 3;
// Longer than pg_ctl's own -t 60, so pg_ctl reports a slow start itself.
constexpr auto kToolGuard = std::chrono::seconds(90);

const char* const kTools[] = {"initdb", "pg_ctl", "postgres", "psql", "createdb"};

// A folder counts only with all five tools executable, so an installation that has just the client
// programs is passed over.
bool has_tools(const fs::path& dir) {
    for (const char* tool : kTools)
        if (access((dir / tool).c_str(), X_OK) != 0) return false;
    return true;
}

// An absent pg_config prints nothing to the pipe, so the result is empty and the caller searches
// elsewhere. The trailing newline that fgets keeps is trimmed off.
std::string pg_config_bindir() {
    FILE* pipe = popen("pg_config --bindir 2>/dev/null", "r");
    if (!pipe) return {};
    char line[4096] = {};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    std::string dir = read ? line : "";
    while (!dir.empty() && std::isspace(static_cast<unsigned char>(dir.back()))) dir.pop_back();
    return dir;
}

// pg_config first; otherwise the newest of Debian's versioned folders.
std::string find_bindir() {
    if (const std::string dir = pg_config_bindir(); !dir.empty() && has_tools(dir)) return dir;
    std::string newest;
    long newest_version = -1;
    std::error_code ec;
    // With ec a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        // Versions compare as numbers: 16 beats 9, though "9" sorts after "16" as text. A name
        // that doesn't start with a number counts as 0.
        const long version = std::strtol(entry.path().filename().c_str(), nullptr, 10);
        if (version > newest_version && has_tools(bin)) {
            newest = bin.string();
            newest_version = version;
        }
    }
    return newest;
}

int random_port() {
    std::random_device seed;
    return std::uniform_int_distribution<int>(20000, 59999)(seed);
}

// A file that doesn't exist yet counts as 0 bytes, so a log created later is read from its start.
std::uintmax_t size_of(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// The last non-blank line written to the file after `from` bytes.
std::string last_line(const std::string& path, std::uintmax_t from = 0) {
    std::ifstream in(path);
    // Skips what earlier steps logged, so an old complaint isn't reported as the new one.
    in.seekg(static_cast<std::streamoff>(from));
    std::string line, last;
    while (std::getline(in, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (!line.empty()) last = line;
    }
    return last.empty() ? "(nothing in " + path + ")" : last;
}

}  // namespace

// Each attempt draws a new port, and the first success ends the loop. If prepare() fails, why_
// already holds the reason and no start is tried.
PgServer::PgServer() {
    if (!prepare()) return;
    for (int attempt = 0; attempt < kStartAttempts && !running_; ++attempt) start_on(random_port());
}

// The server must be down before its folder is removed. A fast stop that fails falls back to the
// immediate one, and folder_ is still empty if prepare() ended before making it. The error code
// keeps a failed removal from throwing out of the destructor.
PgServer::~PgServer() {
    if (running_ && run_tool("pg_ctl", {"stop", "-w", "-t", "60", "-m", "fast", "-D", folder_ + "/data"}) != 0)
        stop();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool PgServer::running() const { return running_; }
const std::string& PgServer::why() const { return why_; }
std::string PgServer::socket_dir() const { return folder_; }
int PgServer::port() const { return port_; }
std::string PgServer::user() const { return kUser; }

// Connecting to the database is the test for its existence, so asking for one that is already
// there succeeds without running createdb.
bool PgServer::create_database(const std::string& name) {
    // A successful start clears why_, so after a plain stop() the reason given is "the server is
    // stopped".
    if (!running_) return fail(why_.empty() ? "the server is stopped" : why_);
    const std::vector<std::string> server = {"-h", folder_, "-p", std::to_string(port_), "-U", kUser};
    std::vector<std::string> probe = server;
    probe.insert(probe.end(), {"-X", "-d", name, "-c", "select 1"});
    if (run_tool("psql", probe) == 0) return true;
    // Measured after the probe, whose own complaint about the missing database must not be quoted
    // as createdb's.
    const auto before = size_of(folder_ + "/tools.log");
    std::vector<std::string> create = server;
    create.push_back(name);
    if (run_tool("createdb", create) == 0) return true;
    return fail("createdb " + name + " failed: " + last_line(folder_ + "/tools.log", before));
}

// The URL comes back even when the database could not be created; why() then tells the reason. The
// host part is empty because the server is reached through a socket folder, passed as the host
// parameter.
std::string PgServer::url(const std::string& name) {
    create_database(name);
    return "postgresql://" + user() + "@/" + name + "?host=" + folder_ + "&port=" + std::to_string(port_);
}

// An immediate stop skips the clean shutdown, so the next start recovers from the write-ahead log.
// The port and folder are kept for start().
void PgServer::stop() {
    if (!initialized_) return;
    run_tool("pg_ctl", {"stop", "-w", "-t", "60", "-m", "immediate", "-D", folder_ + "/data"});
    running_ = false;
}

// Reuses the same port, so URLs handed out before a stop stay valid.
bool PgServer::start() {
    if (running_) return true;
    if (!initialized_) return false;
    return start_on(port_);
}

// The order matters: the account is settled before the folder is made, the folder belongs to that
// account before initdb writes into it, and initialized_ is set last because stop() and start()
// rely on a complete data folder.
bool PgServer::prepare() {
    bindir_ = find_bindir();
    if (bindir_.empty())
        return fail("no PostgreSQL server: neither `pg_config --bindir` nor /usr/lib/postgresql/*/bin has "
                    "initdb, pg_ctl, postgres, psql and createdb (package postgresql)");
    uid_ = geteuid();
    gid_ = getegid();
    // PostgreSQL refuses to run as root.
    if (uid_ == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) return fail("running as root and there is no account \"nobody\" to run PostgreSQL as");
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        switch_account_ = true;
    }
    std::string pattern = (fs::temp_directory_path() / "kt43x-pg-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) return fail("could not create a folder from " + pattern);
    folder_ = pattern;
    if (switch_account_ && chown(folder_.c_str(), uid_, gid_) != 0)
        return fail("could not give " + folder_ + " to the account \"nobody\"");

    const std::string data = folder_ + "/data";
    if (run_tool("initdb", {"-D", data, "-U", kUser, "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"}) != 0)
        return fail("initdb failed: " + last_line(folder_ + "/tools.log"));
    // The port comes with each start (pg_ctl -o) so that a retry can pick another. Commits stay
    // synchronous: a server taken away with stop() must keep what it acknowledged.
    std::ofstream conf(data + "/postgresql.conf", std::ios::app);
    // Appended at the end because the last entry for a setting wins over those initdb wrote. With
    // fsync off the data outlives a killed server process, though not a crash of the machine.
    conf << "\nlisten_addresses = ''\n"
         << "unix_socket_directories = '" << folder_ << "'\n"
         << "fsync = off\nfull_page_writes = off\n"
         << "shared_buffers = 16MB\n";
    // Closing flushes the buffer, so the check that follows also catches a failed write.
    conf.close();
    if (!conf) return fail("could not write " + data + "/postgresql.conf");
    initialized_ = true;
    return true;
}

bool PgServer::start_on(int port) {
    port_ = port;
    const std::string log = folder_ + "/server.log";
    const std::string data = folder_ + "/data";
    // Both log sizes are noted first, so that only lines written by this attempt can be quoted.
    const auto server_before = size_of(log);
    const auto tools_before = size_of(folder_ + "/tools.log");
    const int status =
        run_tool("pg_ctl", {"start", "-w", "-t", "60", "-D", data, "-l", log, "-o", "-p " + std::to_string(port)});
    if (status == 0) {
        running_ = true;
        why_.clear();
        return true;
    }
    // The server's own complaint says more than pg_ctl's "could not start server".
    const std::string said = size_of(log) > server_before ? last_line(log, server_before)
                                                          : last_line(folder_ + "/tools.log", tools_before);
    // A start that timed out may still be under way; the next attempt needs the data folder free.
    run_tool("pg_ctl", {"stop", "-w", "-t", "60", "-m", "immediate", "-D", data});
    // The quoted line was read before the clean-up stop, whose own output would otherwise have
    // replaced it.
    return fail("postgres did not start on port " + std::to_string(port) + " (pg_ctl exit " +
                std::to_string(status) + "): " + said);
}

int PgServer::run_tool(const std::string& tool, const std::vector<std::string>& args) {
    // Everything the child needs is built before fork: the test process may have threads.
    std::vector<std::string> words{bindir_ + "/" + tool};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, which must not change from here on.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + folder_, path = "PATH=/usr/bin:/bin", locale = "LC_ALL=C";
    char* envp[] = {home.data(), path.data(), locale.data(), nullptr};
    const std::string log = folder_ + "/tools.log";
    static const char kNoSwitch[] = "kt43x PgServer: could not switch to the unprivileged account\n";
    static const char kNoExec[] = "kt43x PgServer: could not run the tool\n";

    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before the account switch; the descriptor stays usable after it, and O_APPEND
        // keeps earlier output.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int in = open("/dev/null", O_RDONLY);
        // _exit leaves out the exit handlers and buffered output copied from the test process,
        // which would otherwise run or appear twice.
        if (out < 0 || in < 0 || chdir(folder_.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // Nothing of the test process (pipes, terminals) may live on in the server.
        close_range(3, ~0U, 0);
        // Groups go first and the user last: once setuid has given up root, the other two calls
        // would be refused.
        if (switch_account_ && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) {
            (void)!write(2, kNoSwitch, sizeof kNoSwitch - 1);
            _exit(126);
        }
        // Returns only on failure, so the lines after it report that the tool could not be run.
        execve(argv[0], argv.data(), envp);
        (void)!write(2, kNoExec, sizeof kNoExec - 1);
        _exit(127);
    }
    if (pid < 0) return -1;
    const auto give_up = std::chrono::steady_clock::now() + kToolGuard;
    int status = 0;
    for (;;) {
        // Polls without blocking so that the time limit can be checked between looks.
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > give_up) {
            kill(pid, SIGKILL);
            // Collects the killed child so that it doesn't stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A tool ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool PgServer::fail(const std::string& reason) {
    why_ = reason;
    return false;
}

}  // namespace kt43x::test
