// The device link: routing of frames to a serial recorder or to a simulated
// one, the receive ring, the command ring and its engine, the guard flags.
// The program has one process-wide instance; tests build their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "command.h"
#include "data_source.h"
#include "debug_channel.h"
#include "device_memory.h"
#include "frame_sink.h"
#include "link_clock.h"
#include "receive_ring.h"
#include "simulated_recorder.h"

namespace kt43x {

class SerialPort;

enum class DeviceNotFoundAnswer { Retry, ExitProgram };

// The frames a command sends, from the values behind its arguments now.
CommandFrames command_frames(const CommandEntry& entry);

class Link {
public:
    static constexpr std::uint32_t kAnswerDeadlineMs = 800;
    static constexpr int kRetriesBeforeQuestion = 3;
    static constexpr std::size_t kRingSize = 200;
    static constexpr std::uint32_t kAnswerSize = kPageSize + 2;
    static constexpr std::uint32_t kPortSettleMs = 2000;

    static Link& instance();

    explicit Link(LinkClock& clock = SystemClock::instance(), DebugChannel& debug = DebugChannel::instance());
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Routing: the one place that decides where frames go.
    DataSource::Kind route() const { return route_; }
    void route_to(DataSource::Kind kind) { route_ = kind; }
    DeviceMemoryImage& file_image() { return file_image_; }
    DeviceMemoryImage& builtin_image() { return builtin_image_; }
    // The serial transport's writer queue, or null while no port is open.
    void attach_serial(FrameSink* writer) { serial_ = writer; }
    ReceiveRing& receive_ring() { return ring_; }

    // Opens the serial port at device_path for the recorder and routes device
    // frames to it; no frame leaves until the port has settled (2000 ms
    // unless told otherwise) so the writer is ready. Returns at once: 1, or -1
    // with nothing open and the reason in why, when given.
    int InitComPort(const std::string& device_path, std::string* why = nullptr);
    void set_port_settle_ms(std::uint32_t ms) { port_settle_ms_ = ms; }
    bool port_open() const;
    // An open port that has not settled yet: the window shows that it is connecting.
    bool settling();
    // Closes the port (if any); device frames then go nowhere until the next InitComPort.
    void close_port();
    // Runs on a port thread before a fatal failure ends the process.
    void set_serial_failure_hook(std::function<void(const std::string&)> hook) {
        serial_failure_hook_ = std::move(hook);
    }

    // Frames and the receive ring.
    int com_putchar3(std::uint8_t first, std::uint8_t second, std::uint8_t third);
    int com_putchar(std::uint8_t byte);
    int com_getchar();
    int com_in_queued();
    void com_flush();
    void Read_Page_CMD(int page);
    int Read_Page(std::uint8_t* destination);

    // Command ring. Returns false, and leaves the completion flag alone, when
    // the ring is full or the code is not a command; nothing is overwritten.
    // storage, when given, is kept until the command has run: the arguments point into it.
    bool Cmd_Insert(std::int32_t code, void* arg1, void* arg2, void* arg3, std::int32_t* arg4,
                    std::int32_t* completion, std::shared_ptr<void> storage = nullptr);
    // One engine step. It never pauses: a command waits in its state until its
    // deadline has passed. Over a line one frame or state change per step; from
    // an image every queued command completes in the step.
    void Cmd_Process();
    std::size_t pending_commands() const;
    // Milliseconds until the engine has something to do: the settle or the head
    // command's pause; 0 when a step may act now (or the queue is empty).
    std::uint32_t engine_wait_ms();
    // Steps until the queue is empty, pausing the link's clock until each
    // deadline; for the tools and the benchmark, never the window. False once
    // the user chose to leave.
    bool run_queue_blocking();

    // Guard flags: timers leave the engine alone while either is set.
    bool device_not_found = false;
    bool queue_hold = false;
    // Set once the user chose to leave the program: nothing drives the engine again.
    bool closing = false;

    // One tick of a caller that drives the engine: false, with nothing done,
    // while a guard flag is set (the queue hold stops only those that do not
    // hold it themselves); else one engine step.
    bool engine_tick(bool holds_queue = false);

    // Asked with the device-not-found flag raised after three failed attempts at a page.
    void set_device_not_found_handler(std::function<DeviceNotFoundAnswer()> handler) {
        device_not_found_handler_ = std::move(handler);
    }
    // Called when the user chose to leave the program.
    void set_close_request_handler(std::function<void()> handler) {
        close_request_handler_ = std::move(handler);
    }

    // Receives the page-read trace ("CMD_READ_PAGE" and the state names) for the program's own debug window.
    void set_trace_handler(std::function<void(const char*)> handler) { trace_handler_ = std::move(handler); }

    DebugChannel& debug() { return debug_; }
    LinkClock& clock() { return clock_; }

private:
    // Where frames go now; null on a serial route without a port.
    FrameSink* sink();
    bool line_behind() const { return route_ == DataSource::Kind::SerialPort; }
    bool passed(std::uint32_t deadline) {
        return static_cast<std::int32_t>(clock_.tick_count() - deadline) >= 0;
    }
    // One command's step; true when it only closed a write whose last pause had ended.
    bool engine_step();
    void process_read_page(CommandEntry& entry);
    bool process_write_command(CommandEntry& entry);
    void ask_device_not_found(CommandEntry& entry);

    LinkClock& clock_;
    DebugChannel& debug_;
    DataSource::Kind route_ = DataSource::Kind::BuiltinImage;
    DeviceMemoryImage file_image_{};
    DeviceMemoryImage builtin_image_{};
    SimulatedRecorder file_recorder_;
    SimulatedRecorder builtin_recorder_;
    FrameSink* serial_ = nullptr;
    std::unique_ptr<SerialPort> serial_port_;
    std::function<void(const std::string&)> serial_failure_hook_;
    std::uint32_t port_settle_ms_ = kPortSettleMs;
    std::uint32_t settled_at_ = 0;
    ReceiveRing ring_;

    std::array<CommandEntry, kRingSize> commands_{};
    std::size_t write_index_ = 0;
    std::size_t read_index_ = 0;

    std::function<DeviceNotFoundAnswer()> device_not_found_handler_;
    std::function<void()> close_request_handler_;
    std::function<void(const char*)> trace_handler_;
};

}  // namespace kt43x
