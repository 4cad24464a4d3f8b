/*
 * Runs the child over three pipes: its input is written and closed first, then both outputs are
 * drained together until each one ends, and the child is reaped last. One poll over both streams
 * keeps a child that fills one pipe from blocking while the other is being read. The guard bounds
 * the draining loop; when it runs out, the child is killed and the result's err says so after
 * whatever was collected.
 */
#include "run_command.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

namespace kt43x::test {

namespace {

// Longer than any of our programs takes in a test, and shorter than a test's
// timeout, so a program that hangs is named instead of the whole test timing out.
constexpr auto kGuard = std::chrono::seconds(45);

}  // namespace

CommandResult run_command(const std::vector<std::string>& argv, const std::string& stdin_text) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    // A child that exits without reading its input makes the write below fail instead of killing
    // the test process.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A child that kept in[1] would hold its own input open and never see the end of it.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails.
        _exit(127);
    }
    close(in[0]);
    // While the parent holds a write end, read never returns 0 and the loop would run to the
    // guard.
    close(out[1]);
    close(err[1]);
    if (!stdin_text.empty()) (void)!write(in[1], stdin_text.data(), stdin_text.size());
    close(in[1]);

    CommandResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_streams = 2;
    const auto give_up = std::chrono::steady_clock::now() + kGuard;
    while (open_streams > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        const int ready = left.count() > 0 ? poll(fds, 2, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) {
            kill(pid, SIGKILL);
            result.err += "\nrun_command: " + argv[0] + " still ran after " + std::to_string(kGuard.count()) +
                          " s and was killed\n";
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed stream has fd -1, which poll passes over. POLLHUP alone means the writer is
            // gone and nothing is left, so read returns 0 and the stream is closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number: SIGKILL, 9, gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace kt43x::test
