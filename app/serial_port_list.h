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

struct SerialDeviceName {
    std::string path;    // as listed: a by-id link or a device in the dev folder
    std::string device;  // the device it leads to, for telling two names of one device apart
    bool byId = false;
    bool operator==(const SerialDeviceName&) const = default;
};

// The by-id names first (sorted), then the devices of the dev folder whose
// names start with one of prefixes and that no by-id name already stands
// for; nothing is opened, and a link whose device has gone is left out.
std::vector<SerialDeviceName> serial_device_names(const SerialPortRoots& roots,
                                                  std::initializer_list<const char*> prefixes);

// The names of ttyUSB*, ttyACM* and ttyS* devices that answer. A device
// counts when it opens and is a tty; a ttyS* also needs a UART behind it (the
// kernel makes ttyS0-31 whether or not one is fitted).
std::vector<std::string> list_serial_ports(const SerialPortRoots& roots = {});

}  // namespace kt43x
