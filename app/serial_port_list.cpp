/*
 * Finds serial devices in two steps: serial_device_names() gathers names from two folders and
 * resolves each to its real device, then list_serial_ports() opens them to see which answer. The
 * by-id folder is read first, so its stable name wins over the plain one for the same device.
 * Folders that cannot be read and devices that cannot be opened are left out without an error.
 */
#include "serial_port_list.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace kt43x {

namespace {

namespace fs = std::filesystem;

bool starts_with_any(const std::string& name, std::initializer_list<const char*> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* p) { return name.rfind(p, 0) == 0; });
}

// Non-blocking, so a line without carrier does not hold the listing up.
bool answers(const fs::path& device, bool needs_uart) {
    // O_NOCTTY keeps the port from becoming the program's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = isatty(fd) == 1;
    if (ok && needs_uart) {
        serial_struct info{};
        ok = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    }
    ::close(fd);
    return ok;
}

std::vector<fs::path> sorted_entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    // A missing folder sets error at once and gives an empty list; an error midway keeps the
    // entries read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the list the same from call to call.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

std::vector<SerialDeviceName> serial_device_names(const SerialPortRoots& roots,
                                                  std::initializer_list<const char*> prefixes) {
    std::vector<SerialDeviceName> names;
    std::set<std::string> named;  // devices a by-id name stands for
    const auto add = [&](const fs::path& path, bool byId) {
        std::error_code error;
        // Follows links to the end: a by-id link to ../../ttyUSB0 becomes /dev/ttyUSB0, the form
        // in which names are compared.
        const fs::path device = fs::canonical(path, error);
        if (error) return;  // a link whose device has gone
        names.push_back({path.string(), device.string(), byId});
        named.insert(names.back().device);
    };
    for (const fs::path& link : sorted_entries(roots.by_id)) add(link, true);
    for (const fs::path& device : sorted_entries(roots.dev)) {
        if (!starts_with_any(device.filename().string(), prefixes)) continue;
        std::error_code error;
        // If this canonical() fails it yields an empty path, which is not in the set; add() then
        // fails the same way and drops the device.
        if (!named.count(fs::canonical(device, error).string())) add(device, false);
    }
    return names;
}

std::vector<std::string> list_serial_ports(const SerialPortRoots& roots) {
    std::vector<std::string> ports;
    for (const auto& name : serial_device_names(roots, {"ttyUSB", "ttyACM", "ttyS"})) {
        // A by-id name is exempt from the UART test, whatever it leads to.
        const bool uart = !name.byId && fs::path(name.path).filename().string().rfind("ttyS", 0) == 0;
        if (answers(name.path, uart)) ports.push_back(name.path);
    }
    return ports;
}

}  // namespace kt43x
