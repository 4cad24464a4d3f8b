// Missions around the record capacity of the log, for every read that
// reports "Rollover Occured": 2048 records of one byte on a KT430, 1024 of
// two bytes or 512 of four on a KT431.
#pragma once

#include <cstdint>

#include "link/device_memory.h"

namespace kt43x::test {

struct RollOverCase {
    const char* name;
    RecorderModel model;
    std::uint8_t enables;  // KT431 only
    std::uint32_t samples;
    bool rollOverBit;
    const char* line;  // what the report says
};

inline constexpr std::uint8_t kTwoChannels = channel::kTemperature | channel::kAnalog1;
inline constexpr std::uint8_t kThreeChannels = kTwoChannels | channel::kAnalog2;

inline constexpr RollOverCase kRollOverCases[] = {
    {"KT430 full", RecorderModel::KT430, 0, 2048, true, "Rollover Occured: No"},
    {"KT430 past full", RecorderModel::KT430, 0, 2049, true, "Rollover Occured: Yes"},
    {"KT430 without the roll-over bit", RecorderModel::KT430, 0, 2049, false, "Rollover Occured: No"},
    {"KT431 two channels full", RecorderModel::KT431, kTwoChannels, 1024, true, "Rollover Occured: No"},
    {"KT431 two channels past full", RecorderModel::KT431, kTwoChannels, 1025, true, "Rollover Occured: Yes"},
    {"KT431 three channels past full", RecorderModel::KT431, kThreeChannels, 513, true,
     "Rollover Occured: Yes"},
    {"KT431 without the roll-over bit", RecorderModel::KT431, kThreeChannels, 600, false,
     "Rollover Occured: No"},
};

// The case's counter, roll-over bit and (on a KT431) channels, in a mission image.
inline void apply_roll_over_case(DeviceMemoryImage& image, const RollOverCase& c) {
    for (int i = 0; i < 3; ++i) image[reg::kMissionSamples + i] = c.samples >> (8 * i) & 0xFF;
    image[reg::kControl] = c.rollOverBit ? control::kRollover : 0;
    if (c.model == RecorderModel::KT431) image[reg::kChannelEnable] = c.enables;
}

}  // namespace kt43x::test
