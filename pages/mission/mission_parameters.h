// The arithmetic of the mission parameter dialogs: the threshold temperature
// entry and the sample delay picked as a date and time on the device clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/device_memory.h"
#include "mission/temperature_unit.h"
#include "pages/common/pages_layer.h"

namespace kt43x {

// The temperature field: at most its first 8 characters are read and, less
// surrounding blanks, they must be one decimal number; nothing otherwise.
inline constexpr std::size_t kTemperatureEntryChars = 8;
std::optional<double> parse_temperature_entry(std::string_view text);

// The dialog's result for the field's text in either unit, in single precision.
std::optional<double> threshold_entry_celsius(std::string_view text, bool fahrenheit);
// Within what a threshold register holds, codes 0 to 255: -40.0 to 87.5 C.
bool threshold_in_range(double celsius);
inline constexpr const char* kThresholdRangeText =
    "Enter a temperature from -40.0 to 87.5 C (-40.0 to 189.5 F)";

// A moment to the minute, as the date and time pickers of the dialog hold it.
struct PickedMoment {
    std::chrono::year_month_day date;
    int hour = 0;
    int minute = 0;
    bool operator==(const PickedMoment&) const = default;
};

inline constexpr std::int32_t kMaxSampleDelay = 65535;

// The moment of the first sample: the device clock (seconds dropped) plus the delay.
PickedMoment sample_delay_target(const DeviceDateTime& deviceClock, std::int32_t delay);
// Whole minutes from the device clock (seconds dropped) to the picked moment.
std::int32_t sample_delay_minutes(const DeviceDateTime& deviceClock, const PickedMoment& picked);
bool sample_delay_in_range(std::int32_t delay);
// "%lu" of the delay as an unsigned 32-bit number: -1 reads 4294967295.
std::string sample_delay_text(std::int32_t delay);
// "%02lu/%02lu/%lu %02lu:%02lu%s": month, day, year, 12-hour clock, am/pm.
std::string device_clock_text_12h(const DeviceDateTime& deviceClock);

}  // namespace kt43x
