// The arithmetic of the sample delay dialog: the sample delay picked as a
// date and time on the device clock. The threshold entry and the delay's
// range are in mission/.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "link/device_memory.h"
#include "mission/mission_commands.h"
#include "pages/common/pages_layer.h"

namespace kt43x {

// A moment to the minute, as the date and time pickers of the dialog hold it.
struct PickedMoment {
    std::chrono::year_month_day date;
    int hour = 0;
    int minute = 0;
    bool operator==(const PickedMoment&) const = default;
};

// The moment of the first sample: the device clock (seconds dropped) plus the delay.
PickedMoment sample_delay_target(const DeviceDateTime& deviceClock, std::int32_t delay);
// Whole minutes from the device clock (seconds dropped) to the picked moment.
std::int32_t sample_delay_minutes(const DeviceDateTime& deviceClock, const PickedMoment& picked);
// "%lu" of the delay as an unsigned 32-bit number: -1 reads 4294967295.
std::string sample_delay_text(std::int32_t delay);
// "%02lu/%02lu/%lu %02lu:%02lu%s": month, day, year, 12-hour clock, am/pm.
std::string device_clock_text_12h(const DeviceDateTime& deviceClock);

}  // namespace kt43x
