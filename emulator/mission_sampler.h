// One mission sample: the datalog, the histograms, the alarm flags and log,
// the start stamp and the two sample counters.
#pragma once

#include <array>
#include <cstdint>

#include "emulator/alarm_log.h"
#include "link/device_memory.h"

namespace kt43x::emu {

inline constexpr std::uint16_t kDatalogAddress = 0x1000;
inline constexpr std::size_t kDatalogSize = 2048;
inline constexpr std::uint16_t kHistogramAddress = 0x800;
inline constexpr std::uint16_t kAnalogHistogramAddress = 0x880;

struct Readings {
    std::uint8_t temperature = 0;          // temperature code
    std::array<std::uint8_t, 3> analog{};  // volts / 0.008
};

// Bytes per datalog record of the KT431 for the channels of register 0x29.
int record_size(std::uint8_t channel_enable);

class MissionSampler {
public:
    explicit MissionSampler(RecorderModel model) : model_(model), alarms_(model) {}

    // Forgets the excursions under way; a loaded image continues its log.
    void restore(const DeviceMemoryImage& memory) { alarms_.restore(memory); }

    // Empties what a mission records: datalog, histograms, alarm log, alarm
    // flags, start stamp and mission counter. Clock, settings, device
    // counter, user memory and serial number stay. Called again when a
    // mission begins, so the KT430's empty alarm records carry its rate.
    void clear(DeviceMemoryImage& memory);

    // Stores one sample taken at the clock's present time.
    void take(DeviceMemoryImage& memory, const Readings& readings);

private:
    void store_datalog(DeviceMemoryImage& memory, const Readings& readings, std::uint32_t k);
    void count_and_check(DeviceMemoryImage& memory, const Readings& readings, std::uint32_t stamp);

    RecorderModel model_;
    AlarmLog alarms_;
};

}  // namespace kt43x::emu
