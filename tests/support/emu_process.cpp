/*
 * Starts a program as a child with pipes on its standard input and output, and opens a terminal by
 * path as a raw client. A test reads the child's first line, passes it to the client as the path,
 * exchanges bytes there, then collects the exit status. Waits for output, bytes or the child's end
 * are bounded by one shared guard.
 */
#include "support/emu_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "support/bounded_call.h"

namespace kt43x::emu::test {

namespace {

constexpr int kGuardMs = 10000;

}  // namespace

EmuProcess::EmuProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    // A write to a child that has ended then fails with an error instead of killing the test
    // process; the ignored signal also carries over into the child.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // A copy of in[1] left open in the child would keep it from ever seeing end of file on its
        // input.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
}

EmuProcess::~EmuProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

std::string EmuProcess::first_line() {
    std::string line;
    char c = 0;
    pollfd fd{out_, POLLIN, 0};
    while (poll(&fd, 1, kGuardMs) > 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    // c still holds the last byte read, so a line cut short by a timeout or end of file gives an
    // empty string.
    return c == '\n' ? line : std::string();
}

void EmuProcess::say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(in_, text.data(), text.size());
}

void EmuProcess::send_signal(int number) {
    if (pid_ > 0) kill(pid_, number);  // never -1: that would signal every process we may
}

int EmuProcess::wait() {
    int status = 0;
    const pid_t pid = pid_;
    // Cleared before reaping, so neither the destructor nor send_signal can hit a reused process
    // id; a second wait() returns -1.
    pid_ = -1;
    if (pid <= 0) return -1;
    // One that does not end within the guard is killed, and says so by its status.
    pid_t reaped = 0;
    const bool ended = kt43x::test::eventually([&] { return (reaped = waitpid(pid, &status, WNOHANG)) != 0; },
                                               std::chrono::milliseconds(kGuardMs));
    if (!ended) {
        kill(pid, SIGKILL);
        reaped = waitpid(pid, &status, 0);
    }
    if (reaped != pid) return -1;
    // A child killed by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TerminalClient::TerminalClient(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd_, TCSANOW, &tio);
}

TerminalClient::~TerminalClient() {
    if (fd_ >= 0) close(fd_);
}

void TerminalClient::send(const std::vector<std::uint8_t>& bytes) {
    (void)!write(fd_, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> TerminalClient::receive(std::size_t count) {
    std::vector<std::uint8_t> bytes;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
    while (bytes.size() < count && std::chrono::steady_clock::now() < give_up) {
        pollfd fd{fd_, POLLIN, 0};
        // Short polls let the loop recheck its deadline.
        if (poll(&fd, 1, 100) <= 0) continue;
        std::uint8_t buffer[64];
        const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;  // hung up
    }
    return bytes;
}

std::vector<std::uint8_t> TerminalClient::receive_until_hangup() {
    // This count is never reached, so only a hangup, a read error or the guard ends the read.
    return receive(static_cast<std::size_t>(-1));
}

}  // namespace kt43x::emu::test
