#include "serial_port.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kt43x {

namespace {

std::string describe(const char* what, int error) {
    // A device that was unplugged or hung up reads as end of file or EIO.
    const bool gone = error == 0 || error == EIO || error == ENXIO || error == ENODEV;
    return std::string(what) + " failed: " + (gone ? "it went away" : std::system_category().message(error));
}

}  // namespace

bool SerialPort::Event::create() {
    fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd_ >= 0;
}

void SerialPort::Event::signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
}

void SerialPort::Event::clear() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(fd_, &count, sizeof count);
}

void SerialPort::Event::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void SerialPort::report_to_stderr(const std::string& what) {
    std::fprintf(stderr, "kt43x: serial port failure: %s\n", what.c_str());
}

void SerialPort::end_process(int code) {
    std::fflush(stderr);
    std::_Exit(code);
}

SerialPort::SerialPort(DebugChannel& debug) : debug_(debug) {}

SerialPort::~SerialPort() { close(); }

int SerialPort::open(const std::string& device_path, ReceiveRing& ring, std::string* why) {
    if (is_open()) {
        if (why) *why = "the port is open already";
        return -1;
    }
    close();  // threads a fatal path left behind
    if (!line_.open(device_path, why)) return -1;
    if (!exit_.create() || !request_.create()) {
        if (why) *why = "no event for the port threads";
        close();
        return -1;
    }
    ring_ = &ring;
    store_.clear();
    {
        std::lock_guard lock(done_mutex_);
        reader_done_ = writer_done_ = false;
    }
    connected_ = true;
    try {
        reader_ = std::thread(&SerialPort::run, this, Worker::Reader);
        writer_ = std::thread(&SerialPort::run, this, Worker::Writer);
    } catch (const std::system_error&) {
        if (why) *why = "the port threads did not start";
        if (!reader_.joinable()) mark_done(Worker::Reader);
        if (!writer_.joinable()) mark_done(Worker::Writer);
        close();
        return -1;
    }
    return 1;
}

void SerialPort::close() {
    if (connected_.exchange(false)) {
        exit_.signal();
        // A thread cannot be abandoned while it uses this object, so past the
        // deadline the owner says so and keeps waiting.
        if (!wait_for_workers(true, true))
            std::fprintf(stderr, "kt43x: serial port threads still running after %d ms\n", kWaitForThreadsMs);
    }
    if (reader_.joinable()) reader_.join();
    if (writer_.joinable()) writer_.join();
    line_.release();
    exit_.close();
    request_.close();
}

bool SerialPort::queue_byte(std::uint8_t b) { return queue({WriteRequest::Kind::OneByte, {b, 0, 0}}); }

bool SerialPort::queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    return queue({WriteRequest::Kind::ThreeBytes, {b0, b1, b2}});
}

bool SerialPort::queue(const WriteRequest& request) {
    if (!is_open() || !store_.push(request)) return false;
    request_.signal();
    return true;
}

void SerialPort::run(Worker self) {
    // Named so that ps -L and a debugger tell the two apart.
    pthread_setname_np(pthread_self(), self == Worker::Reader ? "kt43x reader" : "kt43x writer");
    if (self == Worker::Reader) {
        std::array<std::uint8_t, kReadSize> buffer;
        while (reader_pass(buffer)) {
        }
    } else {
        while (writer_pass()) {
        }
        debug_.print(1, "Writer Thread Exit");
    }
    mark_done(self);
}

// One wait for data, hang-up or the exit event. False ends the thread.
bool SerialPort::reader_pass(std::span<std::uint8_t> buffer) {
    debug_.print(1, "Reader Thread");
    pollfd fds[] = {{exit_.fd(), POLLIN, 0}, {line_.fd(), POLLIN, 0}};
    if (poll(fds, 2, kWakeMs) < 0) {
        if (errno == EINTR) return true;
        fail(Worker::Reader, "waiting for the serial device", errno);
        return false;
    }
    if (fds[0].revents != 0) return false;
    const short line = fds[1].revents;
    if (line == 0) return true;
    // On a hang-up too: bytes that came before it still reach the ring, and
    // the read itself then reports the failure.
    const ssize_t n = read(line_.fd(), buffer.data(), buffer.size());
    if (n > 0) {
        ring_->append(buffer.first(static_cast<std::size_t>(n)));
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!(line & (POLLHUP | POLLERR | POLLNVAL))) return true;
        fail(Worker::Reader, "reading the serial device", 0);
        return false;
    }
    fail(Worker::Reader, "reading the serial device", n == 0 ? 0 : errno);
    return false;
}

// One wait for requests or the exit event, waking every 500 ms. False ends the thread.
bool SerialPort::writer_pass() {
    debug_.print(1, "Writer Thread");
    pollfd fds[] = {{exit_.fd(), POLLIN, 0}, {request_.fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, kWakeMs);
    if (ready < 0) {
        if (errno == EINTR) return true;
        fail(Worker::Writer, "waiting for frames to write", errno);
        return false;
    }
    if (fds[0].revents != 0) return false;
    if (ready == 0) {
        debug_.print(1, "Writer Thread Wait Timeout");
        return true;
    }
    // Cleared before the store is read, so a request queued from now on signals again.
    request_.clear();
    debug_.print(1, "Writer Thread Write Event");
    return send_queued();
}

// A request keeps its slot until all its bytes are out.
bool SerialPort::send_queued() {
    while (const auto request = store_.front()) {
        for (const std::uint8_t b : request->frame())
            if (!write_byte(b)) return false;
        store_.pop();
    }
    return true;
}

// Each byte is a write of its own; a short write is not retried. False on
// the exit event or after the fatal path.
bool SerialPort::write_byte(std::uint8_t b) {
    for (;;) {
        if (write(line_.fd(), &b, 1) >= 0) return true;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) {
            fail(Worker::Writer, "writing to the serial device", errno);
            return false;
        }
        // The output buffer is full: wait for room, or for the exit event, without a time limit.
        pollfd fds[] = {{exit_.fd(), POLLIN, 0}, {line_.fd(), POLLOUT, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            fail(Worker::Writer, "waiting to write to the serial device", errno);
            return false;
        }
        if (fds[0].revents != 0) return false;
    }
}

void SerialPort::fail(Worker self, const char* what, int error) {
    // Lost to close() or to the other thread's failure: nothing more to report.
    if (!connected_.exchange(false)) return;
    failure_hook_(describe(what, error));
    exit_.signal();
    // The process ends next, so a thread still stuck at the deadline is left to it.
    wait_for_workers(self == Worker::Writer, self == Worker::Reader);
    line_.release();
    exit_hook_(kFatalExitCode);
}

void SerialPort::mark_done(Worker self) {
    {
        std::lock_guard lock(done_mutex_);
        (self == Worker::Reader ? reader_done_ : writer_done_) = true;
    }
    done_changed_.notify_all();
}

bool SerialPort::wait_for_workers(bool reader, bool writer) {
    std::unique_lock lock(done_mutex_);
    return done_changed_.wait_for(lock, std::chrono::milliseconds(kWaitForThreadsMs),
                                  [&] { return (!reader || reader_done_) && (!writer || writer_done_); });
}

}  // namespace kt43x
