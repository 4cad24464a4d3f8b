/*
 * Messages, questions and the progress bar share standard error under one mutex, which also guards
 * two flags: whether the cursor is still behind an unfinished line, and whether the port has
 * failed. A message ends such a line before it prints. Around the run, closed standard streams are
 * filled before other files open, and standard output is flushed at the end so that a lost write
 * becomes exit code 1.
 */
#include "console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "link/device_memory.h"
#include "link/system_message.h"

namespace kt43x::ctl {

namespace {

std::mutex lock;
// Standard error's cursor is behind a progress line or a question.
bool mid_line = false;
// The serial port failed: the process is ending, the progress line is over.
bool halted = false;

// These two run with the lock held.
void end_line() {
    if (mid_line) std::fputc('\n', stderr);
    mid_line = false;
}

void print_report(const std::string& message) {
    end_line();
    std::fprintf(stderr, "kt43xctl: %s\n", message.c_str());
}

}  // namespace

void report(const std::string& message) {
    const std::lock_guard held(lock);
    print_report(message);
}

int fail(const std::string& message) {
    report(message);
    return 1;
}

void report_serial_failure(const std::string& what) {
    const std::lock_guard held(lock);
    // Calls print_report, not report(), because the mutex is not recursive; halted is set under
    // the same hold, so no progress line slips in between.
    print_report(what);
    halted = true;
}

void show_progress(int pages) {
    constexpr int kWidth = 40;
    const std::lock_guard held(lock);
    if (halted) return;
    // Rounds down, so the bar fills up only at the last page; half the pages draw 20 of 40 marks.
    // PAGES must not exceed kPageCount, or the count of dots turns negative.
    const int filled = pages * kWidth / kPageCount;
    std::fprintf(stderr, "\r[%s%s] %3d/%d", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), pages, kPageCount);
    mid_line = true;
}

void end_progress() {
    const std::lock_guard held(lock);
    end_line();
}

std::optional<std::string> ask(const std::string& question) {
    {
        const std::lock_guard held(lock);
        end_line();
        std::fprintf(stderr, "%s", question.c_str());
        mid_line = true;
    }
    // The wait for the reply runs without the lock, so a port thread can still report a failure
    // meanwhile.
    std::string reply;
    if (!std::getline(std::cin, reply)) return std::nullopt;
    // The reply's Enter ended the line on the terminal.
    const std::lock_guard held(lock);
    mid_line = false;
    return reply;
}

void hold_closed_standard_streams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int stand_in = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (stand_in >= 0 && stand_in != fd) {
            dup2(stand_in, fd);
            ::close(stand_in);
        }
    }
}

int finish_standard_output(int code) {
    // Cleared so that a zero afterwards means the flush itself gave no reason and the stream's
    // error flag comes from an earlier write.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout)) return code;
    return fail("standard output could not be written: " +
                (error ? system_message(error) : std::string("an earlier write failed")));
}

}  // namespace kt43x::ctl
