// start-mission, stop-mission and clear-memory: the mission control page's
// commands and refusals, from the shell, each confirmed by a read back.
#pragma once

#include <optional>
#include <string>

#include "link/command_queue.h"

namespace kt43x::ctl {

// The arguments as typed; what is not given stays as the recorder holds it,
// but the delay (0 unless given or worked out from --at) and the roll-over
// (off without --rollover).
struct MissionRequest {
    std::string rate;                      // minutes, 1-255
    std::optional<std::string> low, high;  // degrees C, as the threshold dialog takes them
    std::optional<std::string> delay;      // minutes, 0-65535
    std::optional<std::string> channels;   // KT431: a comma list of temp, adc1, adc2, adc3
    std::optional<std::string> at;         // "YYYY-MM-DD HH:MM": the first sample's minute, for the delay
    bool sync_clock = false;               // the recorder's clock set to the host's first
    bool rollover = false;
    bool external = false;
};

int run_start_mission(CommandQueue& queue, const MissionRequest& request);
int run_stop_mission(CommandQueue& queue);
int run_clear_memory(CommandQueue& queue);

}  // namespace kt43x::ctl
