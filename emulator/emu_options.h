// Command line of kt43x-emu.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulator/fault_injector.h"
#include "emulator/sample_profile.h"
#include "link/device_memory.h"

namespace kt43x::emu {

struct MissionRequest {
    std::uint8_t rate = 0;
    std::uint32_t samples = 0;
};

struct EmuOptions {
    std::optional<RecorderModel> model;  // unset: from --image, else KT430
    std::string image_path;
    std::string write_image_path;
    std::string link_path;
    double speed = 1.0;
    int baud = 9600;
    std::vector<FaultSetting> faults;
    std::uint32_t seed = 1;
    bool verbose = false;

    SampleProfiles profiles;

    std::optional<DeviceDateTime> clock;                  // unset: the host's local time
    std::optional<double> low_threshold, high_threshold;  // degrees C
    std::optional<int> delay;                             // minutes
    bool rollover = false;
    std::optional<std::uint8_t> channels;                 // register 0x29 bits
    std::optional<std::array<double, 6>> adc_thresholds;  // volts: low, high of channels 1-3
    std::optional<std::array<std::uint8_t, 8>> serial;
    std::optional<std::string> user_memory;

    std::optional<MissionRequest> run_mission;
};

// Parses the command line; returns an exit status when the program is to
// stop at once (help shown or a bad option), nothing when it is to run.
std::optional<int> parse_options(int argc, char** argv, EmuOptions& options);

}  // namespace kt43x::emu
