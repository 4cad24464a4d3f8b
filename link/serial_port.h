// The recorder's serial port, served by two threads of its own: the reader
// appends whatever arrives to the receive ring, the writer sends the queued
// frames one byte per write. The owning (user-interface) thread never blocks
// on the port: it queues frames and looks at the ring.
//
// What crosses threads: copies of write requests under the store's lock, the
// ring's atomic indices, the connected flag, the two events, the done flags.
//
// Shutdown order, by close() on the owning thread or by the fatal path on
// the port thread that met the failure:
//   1. the connected flag is cleared: queue_* refuse, a later failure is ignored;
//   2. the exit event is signalled; the threads wake from poll() and end;
//   3. wait up to 20000 ms for them (the fatal path for the other one only);
//   4. close() joins them;
//   5. the line is released: DTR low, old settings back, purge, close.
// The events stay open until the owner's close(), since queue_* may still
// signal one while a fatal path runs.
//
// Line events (CTS, DSR, carrier, ring, break) are not watched: nothing acts
// on them, and TIOCMIWAIT cannot be woken by the exit event. A hang-up shows
// in the reader's poll() anyway.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "debug_channel.h"
#include "frame_sink.h"
#include "receive_ring.h"
#include "serial_line.h"
#include "serial_request_store.h"

namespace kt43x {

class SerialPort : public FrameSink {
public:
    using FailureHook = std::function<void(const std::string& what)>;
    using ExitHook = std::function<void(int code)>;

    static constexpr int kWaitForThreadsMs = 20000;
    static constexpr int kWakeMs = 500;
    static constexpr std::size_t kReadSize = 512;
    // Not 0: a run that ends because the port failed did not succeed.
    static constexpr int kFatalExitCode = 1;

    explicit SerialPort(DebugChannel& debug = DebugChannel::instance());
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // 1 with both threads running, -1 with nothing left open (also when this
    // port is open already) and the reason in why, when given. The ring is not
    // touched here: reset it before calling, while nothing produces into it.
    int open(const std::string& device_path, ReceiveRing& ring, std::string* why = nullptr);
    // Also joins the threads a fatal path left behind. Safe to repeat.
    void close();
    bool is_open() const { return connected_.load(); }

    bool queue_byte(std::uint8_t b) override;
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override;

    // The fatal path, run by the thread that met the failure: failure hook,
    // then the shutdown above, then the exit hook. Set both before open();
    // they run on a port thread and must not call close().
    void set_failure_hook(FailureHook hook) { failure_hook_ = std::move(hook); }
    void set_exit_hook(ExitHook hook) { exit_hook_ = std::move(hook); }
    // The default failure hook: one line on stderr naming what failed.
    static void report_to_stderr(const std::string& what);
    // The default exit hook: flush stderr, end the process at once.
    static void end_process(int code);

private:
    enum class Worker { Reader, Writer };

    // An eventfd: signalled by a write, waited on with poll().
    class Event {
    public:
        ~Event() { close(); }
        bool create();
        void signal();
        void clear();
        void close();
        int fd() const { return fd_; }

    private:
        int fd_ = -1;
    };

    bool queue(const WriteRequest& request);
    void run(Worker self);
    bool reader_pass(std::span<std::uint8_t> buffer);
    bool writer_pass();
    bool send_queued();
    bool write_byte(std::uint8_t b);
    void fail(Worker self, const char* what, int error);
    void mark_done(Worker self);
    bool wait_for_workers(bool reader, bool writer);

    DebugChannel& debug_;
    FailureHook failure_hook_ = report_to_stderr;
    ExitHook exit_hook_ = end_process;
    SerialLine line_;
    WriteRequestStore store_;
    ReceiveRing* ring_ = nullptr;
    Event exit_;
    Event request_;
    std::atomic<bool> connected_{false};

    std::mutex done_mutex_;
    std::condition_variable done_changed_;
    bool reader_done_ = true;
    bool writer_done_ = true;

    std::thread reader_;
    std::thread writer_;
};

}  // namespace kt43x
