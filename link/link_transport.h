// Where the link's frames go and where the answers arrive: the route to a
// serial recorder or a simulated one, the frame sinks, the receive ring and
// the link's own serial port.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data_source.h"
#include "debug_channel.h"
#include "device_memory.h"
#include "frame_sink.h"
#include "link_clock.h"
#include "receive_ring.h"
#include "simulated_recorder.h"

namespace kt43x {

class SerialPort;

class LinkTransport {
public:
    static constexpr std::uint32_t kPortSettleMs = 2000;

    LinkTransport(LinkClock& clock, DebugChannel& debug);
    ~LinkTransport();
    LinkTransport(const LinkTransport&) = delete;
    LinkTransport& operator=(const LinkTransport&) = delete;

    // Routing: the one place that decides where frames go.
    DataSource::Kind route() const { return route_; }
    void route_to(DataSource::Kind kind) { route_ = kind; }
    // A recorder on a line, which paces every frame; an image answers at once.
    bool line_behind() const { return route_ == DataSource::Kind::SerialPort; }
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
    // Milliseconds until the port has settled; 0 once it has, or with no port.
    std::uint32_t settle_wait_ms();
    // Closes the port (if any); device frames then go nowhere until the next InitComPort.
    void close_port();
    // Runs on a port thread before a fatal failure ends the process.
    void set_serial_failure_hook(std::function<void(const std::string&)> hook) {
        serial_failure_hook_ = std::move(hook);
    }
    // A link that may lose its port without ending the process (a device
    // unplugged while a thread of its own reads it) keeps the process: the
    // port just closes, and port_open() says so.
    void keep_process_on_serial_failure() { keep_process_ = true; }

    // Frames out, and the receive ring.
    int com_putchar3(std::uint8_t first, std::uint8_t second, std::uint8_t third);
    int com_putchar(std::uint8_t byte);
    int com_getchar();
    int com_in_queued();
    void com_flush();

    // Whether the deadline has come, by a modular difference, so a tick count
    // that wraps past 2^32 does not make every deadline look passed.
    bool passed(std::uint32_t deadline) {
        return static_cast<std::int32_t>(clock_.tick_count() - deadline) >= 0;
    }
    // Milliseconds until the deadline; 0 once it has passed.
    std::uint32_t ms_until(std::uint32_t deadline);

    DebugChannel& debug() { return debug_; }
    LinkClock& clock() { return clock_; }

private:
    // Where frames go now; null on a serial route without a port.
    FrameSink* sink();

    LinkClock& clock_;
    DebugChannel& debug_;
    DataSource::Kind route_ = DataSource::Kind::BuiltinImage;
    DeviceMemoryImage file_image_{};
    DeviceMemoryImage builtin_image_{};
    ReceiveRing ring_;
    SimulatedRecorder file_recorder_;
    SimulatedRecorder builtin_recorder_;
    FrameSink* serial_ = nullptr;
    std::unique_ptr<SerialPort> serial_port_;
    std::function<void(const std::string&)> serial_failure_hook_;
    bool keep_process_ = false;
    std::uint32_t port_settle_ms_ = kPortSettleMs;
    std::uint32_t settled_at_ = 0;
};

}  // namespace kt43x
