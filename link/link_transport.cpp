/*
 * Sends go to the sink that route_ names at that moment, and answers from the serial port and both
 * simulated recorders arrive through one shared ring_. InitComPort replaces any earlier port, and
 * settled_at_ then holds the deadline that settling() and settle_wait_ms() measure against.
 */
#include "link_transport.h"

#include "serial_port.h"

namespace kt43x {

// Both recorders keep references to an image and to ring_, so those members must stay declared
// before them.
LinkTransport::LinkTransport(LinkClock& clock, DebugChannel& debug)
    : clock_(clock),
      debug_(debug),
      file_recorder_(file_image_, ring_),
      builtin_recorder_(builtin_image_, ring_) {}

// Defined here because destroying the unique_ptr needs the complete SerialPort type, which the
// header only forward-declares.
LinkTransport::~LinkTransport() = default;

FrameSink* LinkTransport::sink() {
    switch (route_) {
        case DataSource::Kind::SerialPort: return serial_;
        case DataSource::Kind::ImageFile: return &file_recorder_;
        case DataSource::Kind::BuiltinImage: return &builtin_recorder_;
    }
    return nullptr;
}

// The result is 1 even for a dropped frame; only the debug line tells the difference.
int LinkTransport::com_putchar3(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    debug_.print(1, "com_putchar3 %02X %02X %02X", first, second, third);
    FrameSink* to = sink();
    if (!to || !to->queue_three(first, second, third)) debug_.print(1, "com_putchar3 dropped");
    return 1;
}

int LinkTransport::com_putchar(std::uint8_t byte) {
    debug_.print(1, "com_putchar %02X", byte);
    FrameSink* to = sink();
    if (!to || !to->queue_byte(byte)) debug_.print(1, "com_putchar dropped");
    return 1;
}

int LinkTransport::com_getchar() {
    const int b = ring_.take();
    debug_.print(1, "com_getchar %02X", b & 0xFF);
    return b;
}

int LinkTransport::com_in_queued() { return static_cast<int>(ring_.count()); }

void LinkTransport::com_flush() { ring_.flush(); }

// The signed difference survives a wrap of the tick count: deadline 5 at tick 0xFFFFFFFB gives 10.
std::uint32_t LinkTransport::ms_until(std::uint32_t deadline) {
    const auto ms = static_cast<std::int32_t>(deadline - clock_.tick_count());
    return ms > 0 ? static_cast<std::uint32_t>(ms) : 0u;
}

void LinkTransport::close_port() {
    // Detached first, so sink() can't hand out a pointer to a destroyed port.
    attach_serial(nullptr);
    serial_port_.reset();
}

int LinkTransport::InitComPort(const std::string& device_path, std::string* why) {
    debug_.print(1, "InitComPort");
    close_port();
    auto port = std::make_unique<SerialPort>(debug_);
    if (serial_failure_hook_) port->set_failure_hook(serial_failure_hook_);
    if (keep_process_) port->set_exit_hook([](int) {});
    // Must come before open(), which starts the reader thread: from then on the ring has a
    // producer.
    ring_.reset();
    if (port->open(device_path, ring_, why) != 1) return -1;
    serial_port_ = std::move(port);
    attach_serial(serial_port_.get());
    // Let the writer settle before the first frame leaves: a deadline, not a
    // sleep, so the window keeps answering meanwhile.
    settled_at_ = port_settle_ms_ > 0 ? clock_.deadline_in(port_settle_ms_) : clock_.tick_count();
    return 1;
}

bool LinkTransport::port_open() const { return serial_port_ && serial_port_->is_open(); }

bool LinkTransport::settling() { return port_open() && !passed(settled_at_); }

std::uint32_t LinkTransport::settle_wait_ms() { return settling() ? ms_until(settled_at_) : 0; }

}  // namespace kt43x
