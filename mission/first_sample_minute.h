// The sample delay that puts a mission's first sample on a chosen minute of
// the recorder's own clock. The recorder counts the delay in minute
// boundaries of its clock: a mission begun at any second of minute M takes
// its first sample (and its start stamp) at M + delay + 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/device_memory.h"

namespace kt43x {

// "YYYY-MM-DD HH:MM" of 2000-2099, the years the recorder keeps; seconds 0.
std::optional<DeviceDateTime> parse_first_sample_minute(const std::string& text);

// The start's writes may take this many seconds of the recorder's clock
// after the clock was read, so a later second may see them land in the next minute.
inline constexpr int kStartWriteSeconds = 10;
// Whether writes made now, with the clock at CLOCK, surely land in its minute.
bool start_lands_in_this_minute(const DeviceDateTime& clock);

// The delay for a first sample at FIRST of a mission begun in BEGUN's
// minute (its seconds do not count); negative when FIRST is not after it.
std::int64_t delay_for_first_sample(const DeviceDateTime& begun, const DeviceDateTime& first);

enum class FirstSampleCheck { Ok, NoClock, TooNear, TooFar };
// FIRST against the clock read before the writes: no clock where it reads
// no calendar time, too near where even a delay of 0 comes later (the start
// may land in the next minute), too far beyond the delay register.
FirstSampleCheck check_first_sample(const DeviceDateTime& clock, const DeviceDateTime& first);
// The earliest first sample and the latest one the delay register reaches,
// from a CLOCK that reads a calendar time.
DeviceDateTime earliest_first_sample(const DeviceDateTime& clock);
DeviceDateTime latest_first_sample(const DeviceDateTime& clock);

}  // namespace kt43x
