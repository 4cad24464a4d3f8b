// The link's own serial port.
#include "link.h"
#include "serial_port.h"

namespace kt43x {

void Link::close_port() {
    attach_serial(nullptr);
    serial_port_.reset();
}

int Link::InitComPort(const std::string& device_path, std::string* why) {
    debug_.print(1, "InitComPort");
    close_port();
    auto port = std::make_unique<SerialPort>(debug_);
    if (serial_failure_hook_) port->set_failure_hook(serial_failure_hook_);
    ring_.reset();
    if (port->open(device_path, ring_, why) != 1) return -1;
    serial_port_ = std::move(port);
    attach_serial(serial_port_.get());
    // Let the writer settle before the first frame leaves: a deadline, not a
    // sleep, so the window keeps answering meanwhile.
    settled_at_ = port_settle_ms_ > 0 ? clock_.deadline_in(port_settle_ms_) : clock_.tick_count();
    return 1;
}

bool Link::port_open() const { return serial_port_ && serial_port_->is_open(); }

bool Link::settling() { return port_open() && !passed(settled_at_); }

}  // namespace kt43x
