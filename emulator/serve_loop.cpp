/*
 * Runs the emulator in one loop around a poll that watches a signal pipe, standard input and the
 * terminal master. Each round brings the recorder up to the present time, then takes signals,
 * typed commands and client bytes, and last writes the answer bytes that are due. Client bytes
 * pass through the frame parser to the recorder, and its answers through the fault injector into
 * the paced output. When the client goes away, the loop drops half-done data and keeps looking for
 * the next one.
 */
#include "emulator/serve_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "emulator/frame_parser.h"
#include "emulator/paced_output.h"

namespace kt43x::emu {

namespace {

int g_signal_pipe[2] = {-1, -1};

// Only passes the signal number to the loop, because little else may be done inside a handler. The
// interrupted code may be about to look at errno, so it is put back.
void on_signal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // The pipe does not block, so a full one loses this byte instead of stopping the program
    // inside the handler.
    [[maybe_unused]] const ssize_t n = write(g_signal_pipe[1], &byte, 1);
    errno = saved;
}

void install_signals() {
    // The pipe belongs to the whole process and is made once, so a second call uses it again.
    if (g_signal_pipe[0] < 0 && pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::perror("kt43x-emu: pipe");
        return;
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // A background run that reads the terminal sees an error instead of being stopped.
    signal(SIGTTIN, SIG_IGN);
}

void log_frame(const Frame& f) {
    switch (f.kind) {
        case FrameKind::ReadPage: std::fprintf(stderr, "kt43x-emu: read %04X\n", f.address); break;
        case FrameKind::WriteRegister:
            std::fprintf(stderr, "kt43x-emu: write %02X := %02X\n", f.address, f.value);
            break;
        case FrameKind::ClearMemory: std::fprintf(stderr, "kt43x-emu: clear memory\n"); break;
        case FrameKind::Convert: std::fprintf(stderr, "kt43x-emu: convert\n"); break;
    }
}

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Server {
public:
    Server(EmulatedRecorder& recorder, PtyPort& port, FaultInjector& faults, const ServeSettings& settings)
        : recorder_(recorder),
          port_(port),
          faults_(faults),
          settings_(settings),
          output_(settings.baud),
          last_us_(now_us()) {}

    void run();

private:
    void catch_up(std::int64_t now);
    void on_signals();
    void on_stdin();
    void on_master(std::int64_t now);
    void on_frame(const Frame& frame, std::int64_t now);
    void line_down();
    void send_due(std::int64_t now);
    void external_start(const char* how);

    EmulatedRecorder& recorder_;
    PtyPort& port_;
    FaultInjector& faults_;
    ServeSettings settings_;
    FrameParser parser_;
    PacedOutput output_;
    // Monotonic time up to which owed_ms_ has been counted.
    std::int64_t last_us_;
    double owed_ms_ = 0;  // emulated time not yet handed to the recorder
    bool client_gone_ = true;
    // Cleared at the end of input, which would otherwise make every poll return at once.
    bool stdin_open_ = true;
    bool stop_ = false;
    // The beginning of a command line whose newline has not arrived yet.
    std::string stdin_line_;
};

void Server::run() {
    while (!stop_) {
        pollfd fds[3] = {{g_signal_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {port_.fd(), POLLIN, 0}};
        // The poll skips an entry with a negative descriptor and leaves its revents at zero, so
        // the checks after it need no special case.
        if (!stdin_open_) fds[1].fd = -1;
        // A master without a client reports a hang-up at once; look again a little later.
        const bool watch_master = !client_gone_;
        if (!watch_master) fds[2].fd = -1;

        std::int64_t now = now_us();
        timespec wait{};
        // With no output due and a client to watch, the wait has no limit. However long it lasts,
        // catch_up later hands the recorder the whole span.
        timespec* timeout = nullptr;
        if (const auto due = output_.next_due()) {
            // Bytes already overdue give a wait of zero. A due time 1,500,000 microseconds ahead
            // becomes 1 second and 500,000,000 nanoseconds.
            const std::int64_t us = std::max<std::int64_t>(0, *due - now);
            wait = {static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
            timeout = &wait;
        } else if (!watch_master) {
            wait = {0, 50'000'000};
            timeout = &wait;
        }
        // An interrupted wait just goes on with nothing ready, and the byte from the handler is
        // found by a later poll.
        if (ppoll(fds, 3, timeout, nullptr) < 0 && errno != EINTR) {
            std::perror("kt43x-emu: poll");
            return;
        }
        now = now_us();
        // The clock moves before any input is handled, so a command or an external start meets the
        // recorder at the present time.
        catch_up(now);
        if (fds[0].revents & POLLIN) on_signals();
        if (fds[1].revents) on_stdin();
        if (watch_master && fds[2].revents) on_master(now);
        // If there is still no client, the next poll reports the hang-up, on_master marks the
        // client gone again, and another 50 ms pause follows.
        if (!watch_master) client_gone_ = false;  // look at the master again next round
        if (!stop_) send_due(now);
    }
}

void Server::catch_up(std::int64_t now) {
    // The recorder takes whole milliseconds, and the fraction is kept so that it is not lost over
    // many short rounds. At speed 0.5, 3 real milliseconds owe 1.5: 1 is handed over and 0.5
    // stays.
    owed_ms_ += (now - last_us_) / 1000.0 * settings_.speed;
    last_us_ = now;
    const auto whole = static_cast<std::int64_t>(owed_ms_);
    if (whole <= 0) return;
    owed_ms_ -= static_cast<double>(whole);
    recorder_.advance(std::chrono::milliseconds(whole));
}

void Server::on_signals() {
    char signals[16];
    const ssize_t n = read(g_signal_pipe[0], signals, sizeof signals);
    // A failed read gives a negative count and skips the loop. More than 16 waiting signals are
    // left for the next round.
    for (ssize_t i = 0; i < n; ++i) {
        if (signals[i] == SIGUSR1)
            external_start("SIGUSR1");
        else
            stop_ = true;
    }
}

void Server::on_stdin() {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // Losing standard input only ends the typed commands; the terminal is still served.
        if (n == 0 || (errno != EINTR && errno != EAGAIN)) stdin_open_ = false;
        return;
    }
    stdin_line_.append(buffer, static_cast<std::size_t>(n));
    // One read may bring several lines or only part of one. Complete lines are run in order and
    // the rest waits for more input.
    for (auto end = stdin_line_.find('\n'); end != std::string::npos; end = stdin_line_.find('\n')) {
        std::string line = stdin_line_.substr(0, end);
        stdin_line_.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line == "start")
            external_start("standard input");
        else if (line == "quit")
            stop_ = true;
        else if (!line.empty())
            std::fprintf(stderr, "kt43x-emu: unknown command '%s' (start, quit)\n", line.c_str());
    }
}

void Server::external_start(const char* how) {
    const bool taken = recorder_.external_start();
    if (settings_.verbose || !taken)
        std::fprintf(stderr, "kt43x-emu: external start from %s%s\n", how,
                     taken ? "" : " ignored: no mission armed");
}

void Server::on_master(std::int64_t now) {
    std::uint8_t buffer[256];
    const ssize_t n = read(port_.fd(), buffer, sizeof buffer);
    if (n > 0) {
        // A hang-up fault closes the port in the middle of this buffer, so the bytes after it are
        // dropped. The parser takes its time in milliseconds.
        for (ssize_t i = 0; i < n && !stop_; ++i)
            if (const auto frame = parser_.feed(buffer[i], now / 1000)) on_frame(*frame, now);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    line_down();  // EIO or end of file: the client closed the terminal
}

void Server::on_frame(const Frame& frame, std::int64_t now) {
    std::vector<std::uint8_t> answer = recorder_.handle(frame);
    if (settings_.verbose) log_frame(frame);
    // The fault injector only sees frames that have an answer.
    if (answer.empty()) return;
    if (const auto fault = faults_.apply(answer)) {
        if (settings_.verbose) std::fprintf(stderr, "kt43x-emu: fault %s\n", fault_name(*fault));
        if (*fault == FaultKind::Hangup) {
            std::fprintf(stderr, "kt43x-emu: hanging up\n");
            port_.close();
            stop_ = true;
            return;
        }
    }
    output_.push(answer, now);
}

// Without both resets the next client could receive the rest of an old answer, or have its first
// bytes joined to an old half frame.
void Server::line_down() {
    client_gone_ = true;
    parser_.reset();
    output_.clear();
}

void Server::send_due(std::int64_t now) {
    if (client_gone_) return;
    const std::vector<std::uint8_t> bytes = output_.due(now);
    if (bytes.empty()) return;
    // The terminal may take fewer bytes than offered. Only those taken are removed, and the rest
    // is offered again in a later round.
    const ssize_t n = write(port_.fd(), bytes.data(), bytes.size());
    if (n > 0)
        output_.consume(static_cast<std::size_t>(n));
    else if (n < 0 && errno == EIO)
        line_down();
}

}  // namespace

void serve(EmulatedRecorder& recorder, PtyPort& port, FaultInjector& faults, const ServeSettings& settings) {
    install_signals();
    // Only now, with the signals caught, may a client act on the path.
    std::printf("%s\n", port.slave_path().c_str());
    // Output to a pipe is buffered, so without the flush a program waiting for the path would not
    // see it while the server runs.
    std::fflush(stdout);
    Server(recorder, port, faults, settings).run();
}

}  // namespace kt43x::emu
