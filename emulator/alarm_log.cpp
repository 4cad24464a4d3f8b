/*
 * Turns a stream of samples into excursion records written straight into the device memory image.
 * The object itself holds a cursor and two state marks per group, so the same image has to be
 * passed each time. restore() rebuilds the cursors from the image, clear() empties the records and
 * then uses it, and record() moves them on.
 */
#include "emulator/alarm_log.h"

#include <algorithm>

namespace kt43x::emu {

AlarmLog::AlarmLog(RecorderModel model) : model_(model) {
    // The KT431 shares the 24 records among four groups.
    if (model == RecorderModel::KT430) {
        group(AlarmGroup::TemperatureLow) = {0, 12};
        group(AlarmGroup::TemperatureHigh) = {12, 12};
    } else {
        group(AlarmGroup::TemperatureLow) = {0, 6};
        group(AlarmGroup::TemperatureHigh) = {6, 6};
        group(AlarmGroup::AnalogLow) = {12, 6};
        group(AlarmGroup::AnalogHigh) = {18, 6};
    }
}

void AlarmLog::restore(const DeviceMemoryImage& memory) {
    for (auto& g : groups_) {
        g.next = 0;
        // An excursion under way in the image is not resumed; the next sample beyond opens a new
        // record.
        g.open = -1;
        g.beyond = false;
        // A used record has counted at least its first sample.
        for (int i = 0; i < g.count; ++i)
            if (memory[kAlarmLogAddress + (g.first + i) * kAlarmRecordSize + 3] != 0) g.next = i + 1;
    }
}

void AlarmLog::clear(DeviceMemoryImage& memory) {
    const std::uint8_t empty_stamp = model_ == RecorderModel::KT430 ? memory[reg::kSampleRate] : 0;
    for (int r = 0; r < kAlarmRecords; ++r) {
        const std::size_t at = kAlarmLogAddress + r * kAlarmRecordSize;
        memory[at] = empty_stamp;
        memory[at + 1] = memory[at + 2] = memory[at + 3] = 0;
    }
    restore(memory);
}

void AlarmLog::record(DeviceMemoryImage& memory, AlarmGroup which, bool beyond, std::uint32_t stamp) {
    Group& g = group(which);
    // A KT430's analog groups have no records.
    if (g.count == 0) return;
    if (!beyond) {
        g.beyond = false;
        g.open = -1;
        return;
    }
    if (!g.beyond) {
        g.beyond = true;
        // With beyond set and open still -1, the rest of this excursion is ignored below.
        if (g.next >= g.count) return;
        g.open = g.next++;
        const std::size_t at = kAlarmLogAddress + (g.first + g.open) * kAlarmRecordSize;
        // Stamps have three bytes, low first: 0x012345 is stored as 45 23 01.
        stamp = std::min<std::uint32_t>(stamp, 0xFFFFFF);
        memory[at] = stamp & 0xFF;
        memory[at + 1] = (stamp >> 8) & 0xFF;
        memory[at + 2] = (stamp >> 16) & 0xFF;
        memory[at + 3] = 1;
        return;
    }
    if (g.open < 0) return;
    std::uint8_t& duration = memory[kAlarmLogAddress + (g.first + g.open) * kAlarmRecordSize + 3];
    if (duration < 255) ++duration;
}

}  // namespace kt43x::emu
