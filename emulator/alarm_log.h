// The threshold alarm log at 0x220-0x27F: one record per excursion beyond a
// threshold, stamped when it begins and counting the samples it lasts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "link/device_memory.h"

namespace kt43x::emu {

inline constexpr std::uint16_t kAlarmLogAddress = 0x220;
inline constexpr int kAlarmRecords = 24;
inline constexpr int kAlarmRecordSize = 4;

enum class AlarmGroup { TemperatureLow, TemperatureHigh, AnalogLow, AnalogHigh };

class AlarmLog {
public:
    explicit AlarmLog(RecorderModel model);

    // Picks up where a log loaded from an image left off: new excursions go
    // after the last used record of each group.
    void restore(const DeviceMemoryImage& memory);

    // Empties every record. The KT430 is read back with the sample rate taken
    // off each stamp, so its empty record holds the rate (register 0x0D).
    void clear(DeviceMemoryImage& memory);

    // One sample of a group: `beyond` tells whether it lies past the threshold.
    // A new excursion takes the next free record of its group with `stamp`;
    // each further sample beyond adds one to the record's count (up to 255).
    // When a group's records are used up, further excursions are not logged.
    void record(DeviceMemoryImage& memory, AlarmGroup group, bool beyond, std::uint32_t stamp);

private:
    struct Group {
        int first = 0;
        int count = 0;
        int next = 0;         // next free record, counted within the group
        int open = -1;        // record of the excursion under way, -1 when none is logged
        bool beyond = false;  // the last sample was beyond the threshold
    };
    Group& group(AlarmGroup g) { return groups_[static_cast<std::size_t>(g)]; }

    RecorderModel model_;
    std::array<Group, 4> groups_{};
};

}  // namespace kt43x::emu
