/*
 * Runs the tool again as one child process per port, all at once, and merges what the children
 * print. run_on_each_port starts them, read_all then polls their pipes from a single thread until
 * each has closed, and only after that are the exit statuses collected and the failures summed up.
 * PortRun carries one child through these steps with its process id, its pipe ends and the text
 * gathered from them. ports_from_file stands apart and only supplies port names.
 */
#include "many_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "console.h"
#include "link/system_message.h"

extern char** environ;

namespace kt43x::ctl {

namespace {

// The run for one port and what it printed so far.
struct PortRun {
    std::string port;
    // Stays at -1 for a run that never started; succeeded and how_it_ended go by this, because
    // status is then still 0 and would read as exit 0.
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string out_pending, err_pending;  // the unfinished line of each stream
    std::string out_whole;                 // all of standard output, with json
    std::string last_error;                // its last line on standard error
    int status = 0;
};

// The command line with PORT alone as the port, every other option as given.
std::vector<std::string> arguments_for(int argc, char** argv, const std::string& port) {
    std::vector<std::string> args = {argv[0], "--port", port};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" || arg == "--ports-from") {
            ++i;  // and its value
            continue;
        }
        if (arg.rfind("--port=", 0) == 0 || arg.rfind("--ports-from=", 0) == 0) continue;
        args.push_back(arg);
    }
    return args;
}

// A run that cannot start is named among the failed ones.
void start(PortRun& run, const std::vector<std::string>& args) {
    int out[2], err[2];
    // Close-on-exec keeps these ends out of the other children: one holding this pipe's write end
    // would delay its end of file. A failure here leaves the pid and both descriptors at -1, which
    // the later steps skip.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Not the terminal: a run that cannot reach its recorder must not wait for an answer.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // /proc/self/exe is the running binary itself, whatever argv[0] says or PATH finds.
    const int failed = posix_spawn(&run.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or read would never report the end of the stream; after
    // a failed spawn this makes both pipes end at once.
    close(out[1]);
    close(err[1]);
    run.out = out[0];
    run.err = err[0];
    if (failed != 0) run.pid = -1;
}

// A line of the run's as a terminal would have kept it: a redraw after a carriage return
// replaces what it follows.
void print_line(PortRun& run, FILE* stream, const std::string& raw) {
    // Without a carriage return rfind gives npos, and npos + 1 wraps to 0, which keeps the whole
    // line; "10%\r20%" becomes "20%".
    const std::string line = raw.substr(raw.rfind('\r') + 1);
    if (stream == stderr && !line.empty()) run.last_error = line;
    const std::string whole = run.port + ": " + line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stream);
    std::fflush(stream);
}

// Prints the whole lines of PENDING, and at the end of the stream an unfinished one too.
void print_lines(PortRun& run, std::string& pending, FILE* stream, bool at_end) {
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
        print_line(run, stream, pending.substr(start, end - start));
    // "ab\ncd" has printed "ab" by now and keeps "cd" until a later read brings its newline.
    pending.erase(0, start);
    if (at_end && !pending.empty()) print_line(run, stream, pending);
}

// Reads once per call, so a run that prints a lot cannot hold up the others. End of file and a
// read error are treated alike. FD refers to the member inside RUN, so setting it to -1 takes the
// stream out of the next poll.
void read_stream(PortRun& run, int& fd, bool json) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    const bool is_out = fd == run.out;
    // With json, standard output is collected whole, since it can be parsed only once complete;
    // standard error is still printed line by line.
    std::string& pending = is_out ? (json ? run.out_whole : run.out_pending) : run.err_pending;
    if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
    const bool ended = n <= 0;
    if (!(is_out && json)) print_lines(run, pending, is_out ? stdout : stderr, ended);
    if (ended) {
        close(fd);
        fd = -1;
    }
}

void read_all(std::vector<PortRun>& runs, bool json) {
    for (;;) {
        // Built anew each round because read_stream closes descriptors; fds[i] and owners[i]
        // describe the same stream.
        std::vector<pollfd> fds;
        std::vector<std::pair<PortRun*, int*>> owners;
        for (auto& run : runs)
            for (int* fd : {&run.out, &run.err})
                if (*fd >= 0) {
                    fds.push_back({*fd, POLLIN, 0});
                    owners.emplace_back(&run, fd);
                }
        if (fds.empty()) return;
        // An interrupted poll falls through: revents were set to 0 above, so nothing is read and
        // the next round polls again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            // Closed, so a run blocked on a full pipe ends instead of waiting forever.
            for (auto& [run, fd] : owners) {
                close(*fd);
                *fd = -1;
            }
            return;
        }
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                read_stream(*owners[i].first, *owners[i].second, json);
    }
}

bool succeeded(const PortRun& run) {
    return run.pid > 0 && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

std::string how_it_ended(const PortRun& run) {
    if (run.pid <= 0) return "not started";
    if (WIFSIGNALED(run.status)) return "signal " + std::to_string(WTERMSIG(run.status));
    return "exit " + std::to_string(WEXITSTATUS(run.status));
}

// One line: the run's object with its port, or its failure.
void print_json(const PortRun& run) {
    using nlohmann::ordered_json;
    ordered_json merged = {{"port", run.port}};
    if (!succeeded(run)) {
        const std::string said =
            run.last_error.rfind("kt43xctl: ", 0) == 0 ? run.last_error.substr(10) : run.last_error;
        merged["error"] = said.empty() ? how_it_ended(run) : said;
    } else if (auto value = ordered_json::parse(run.out_whole, nullptr, false); value.is_object()) {
        for (auto& [key, item] : value.items()) merged[key] = item;
    } else {
        // Output that is JSON but no object, such as [1,2], goes under "result" as it is; text
        // that does not parse goes there as a string.
        merged["result"] = value.is_discarded() ? ordered_json(run.out_whole) : value;
    }
    std::printf("%s\n", merged.dump().c_str());
}

}  // namespace

std::optional<std::vector<std::string>> ports_from_file(const std::string& path, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    int error = fd < 0 ? errno : 0;
    char buffer[4096];
    // A read interrupted by a signal is repeated; any other error is saved before close can change
    // errno.
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    if (fd >= 0) close(fd);
    if (error) {
        *why = "cannot read the ports from " + path + ": " + system_message(error);
        return std::nullopt;
    }
    std::vector<std::string> ports;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        // Trims both sides, so a file with CRLF line ends works; a # later in the line stays part
        // of the port.
        ports.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
    }
    if (!ports.empty()) return ports;
    *why = path + " names no port";
    return std::nullopt;
}

int run_on_each_port(int argc, char** argv, const std::vector<std::string>& ports, bool json) {
    std::vector<PortRun> runs(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        runs[i].port = ports[i];
        start(runs[i], arguments_for(argc, argv, ports[i]));
    }
    // Read to the end before any waitpid: a child blocked on a full pipe would never exit.
    read_all(runs, json);
    std::string failures;
    std::size_t failed = 0;
    // Goes in the order of PORTS, not of finishing, so the json lines come out in that order.
    for (auto& run : runs) {
        if (run.pid > 0) waitpid(run.pid, &run.status, 0);
        if (json) print_json(run);
        if (succeeded(run)) continue;
        failures += (failed++ ? ", " : "") + run.port + " (" + how_it_ended(run) + ")";
    }
    if (failed == 0) return 0;
    return fail(std::to_string(failed) + " of " + std::to_string(runs.size()) + " ports failed: " + failures);
}

}  // namespace kt43x::ctl
