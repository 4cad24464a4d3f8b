// A /dev of the test's own: a by-id folder and a dev folder, where the test
// links pseudo-terminals under the names of serial devices.
#pragma once

#include <filesystem>

#include "app/serial_port_list.h"
#include "support/temp_folder.h"

namespace kt43x::test {

struct DeviceFolder {
    TempFolder root;
    std::filesystem::path by_id = root.path / "serial/by-id";
    std::filesystem::path dev = root.path / "dev";
    DeviceFolder() {
        std::filesystem::create_directories(by_id);
        std::filesystem::create_directories(dev);
    }
    SerialPortRoots roots() const { return {by_id.string(), dev.string()}; }
};

}  // namespace kt43x::test
