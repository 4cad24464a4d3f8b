// The decoded register, analog, user memory and serial number pages, as
// "name: value" lines or as one JSON object. The user memory's bytes are
// Latin-1 characters, written as UTF-8; the lines show control characters
// as \xNN and a backslash as \\.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "link/device_memory.h"

namespace kt43x::ctl {

struct InfoPages {
    MemoryPage registers{};
    MemoryPage analog{};
    MemoryPage user_memory{};
    MemoryPage serial{};
};

nlohmann::ordered_json info_json(const InfoPages& pages);
std::string info_text(const InfoPages& pages);
// The six "channel_N_low_threshold: 0.400 V" lines of the analog page.
std::string adc_threshold_lines(const MemoryPage& analog);

// The user memory's text as the lines show it: Latin-1 up to the first zero, escaped.
std::string user_memory_line(const MemoryPage& user_memory);

}  // namespace kt43x::ctl
