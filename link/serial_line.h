// The serial device itself: exclusive open, the fixed recorder settings, and
// handing the line back the way it was found.
#pragma once

#include <termios.h>

#include <string>

namespace kt43x {

// 9600 baud, 8 data bits, no parity, 1 stop bit, raw, no flow control;
// every other field keeps the value the port had.
termios recorder_settings(const termios& previous);

class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine() { release(); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // False when the device is absent, not a terminal, in use or cannot be
    // set up; nothing is left open then, and why, when given, says which.
    bool open(const std::string& device_path, std::string* why = nullptr);
    // Lowers DTR, restores the saved settings, purges both directions and
    // closes. Does nothing when not open.
    void release();

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    termios saved_{};
};

}  // namespace kt43x
