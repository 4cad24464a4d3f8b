/*
 * Turns a port argument into a device path. COM1 and COM2 are looked up in the ini profile and
 * fall back to fixed /dev/ttyS paths. Nothing is cached, so each lookup opens and reads the file
 * again.
 */
#include "port_names.h"

#include <cstdlib>
#include <fstream>

namespace kt43x::ctl {

namespace {

// A variable that is set but empty counts as unset. With neither variable the path is empty, the
// stream does not open and the lookup finds nothing.
std::string profile_path() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/kt43x/kt43x.ini";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/kt43x/kt43x.ini";
    return {};
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string profile_value(const std::string& key) {
    std::ifstream in(profile_path());
    std::string line;
    bool in_settings = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (!line.empty() && line.front() == '[') {
            // Any other section header ends the settings, so a COM1 key elsewhere in the file is
            // not picked up.
            in_settings = line == "[Settings]";
            continue;
        }
        const auto equals = line.find('=');
        if (in_settings && equals != std::string::npos && trimmed(line.substr(0, equals)) == key)
            return trimmed(line.substr(equals + 1));
    }
    return {};
}

}  // namespace

std::string port_device(const std::string& port) {
    if (port != "COM1" && port != "COM2") return port;
    const std::string configured = profile_value(port);
    if (!configured.empty()) return configured;
    return port == "COM1" ? "/dev/ttyS0" : "/dev/ttyS1";
}

}  // namespace kt43x::ctl
