// The serial devices present that answer: what "Other Port..." offers. No Qt.
#pragma once

#include <string>
#include <vector>

#include "app_layer.h"

namespace kt43x {

struct SerialPortRoots {
    std::string by_id = "/dev/serial/by-id";  // stable names of USB adapters
    std::string dev = "/dev";                 // ttyUSB*, ttyACM*, ttyS*
};

// The by-id names first (sorted), then the ttyUSB*, ttyACM* and ttyS* devices
// that no by-id name already stands for. A device counts when it opens and is
// a tty; a ttyS* also needs a UART behind it (the kernel makes ttyS0-31
// whether or not one is fitted).
std::vector<std::string> list_serial_ports(const SerialPortRoots& roots = {});

}  // namespace kt43x
