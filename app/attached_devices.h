// Which serial devices have come since the last look: how the program sees a
// recorder being attached. No Qt.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app_layer.h"
#include "link/debug_channel.h"
#include "link/device_memory.h"
#include "serial_port_list.h"

namespace kt43x {

// The devices a recorder is attached through: USB adapters and USB modems,
// not the fixed ttyS ports, which are always there.
std::vector<SerialDeviceName> attachable_devices(const SerialPortRoots& roots = {});

class AttachedDevices {
public:
    // The devices of present that were not there at the last look, one name
    // each (a by-id link and the ttyUSB it leads to are one device). The first
    // look only takes note: what is there when the watch starts was not
    // attached. A device that goes away counts again when it comes back.
    std::vector<SerialDeviceName> arrived(const std::vector<SerialDeviceName>& present);

private:
    std::optional<std::set<std::string>> known_;
};

struct AttachedRead {
    enum class Outcome {
        Read,       // the whole memory is in image
        Silent,     // opened, but nothing answered as a recorder
        BrokeOff,   // the recorder stopped answering, or the read was stopped
        NotOpened,  // why says what the port said
    };
    Outcome outcome = Outcome::Silent;
    int pages = 0;  // pages that arrived
    std::string why;
    DeviceMemoryImage image{};
};

// Reads the whole memory of the recorder on path through a link of its own,
// with page reads only, so a running mission runs on and nothing is changed.
// Raising stop ends it within a tick. It blocks: for a thread of its own.
AttachedRead read_attached_recorder(const std::string& path, std::uint32_t settle_ms,
                                    const std::atomic<bool>& stop, DebugChannel& debug);

}  // namespace kt43x
