/*
 * Parses a typed minute and works out the delay that puts the first sample on it, from one reading
 * of the recorder's clock. The check and both bounds start from the same estimate of the minute
 * the start lands in, so a first sample passes exactly from the earliest bound to the latest.
 */
#include "mission/first_sample_minute.h"

#include <cctype>
#include <cstdio>

#include "mission/mission_commands.h"

namespace kt43x {

namespace {

// The minute the start's writes land in, read at CLOCK.
DeviceDateTime begin_minute(const DeviceDateTime& clock) {
    // A clock at 09:30:49 gives 09:30, at 09:30:50 it gives 09:31. The result is dereferenced
    // untested, so CLOCK must read a calendar time.
    return *minutes_after(clock, start_lands_in_this_minute(clock) ? 0 : 1);
}

}  // namespace

std::optional<DeviceDateTime> parse_first_sample_minute(const std::string& text) {
    static constexpr char kShape[] = "9999-99-99 99:99";
    if (text.size() != sizeof kShape - 1) return std::nullopt;
    // Holds every digit and separator to its place, since sscanf alone would also take "2026-3-4
    // 9:5" or signs.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (kShape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != kShape[i])
            return std::nullopt;
    DeviceDateTime t;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute) != 5)
        return std::nullopt;
    if (t.year < 2000 || t.year > 2099 || !is_calendar_time(t)) return std::nullopt;
    return minutes_after(t, 0);  // with its day of week
}

bool start_lands_in_this_minute(const DeviceDateTime& clock) {
    return clock.second < 60 - kStartWriteSeconds;
}

std::int64_t delay_for_first_sample(const DeviceDateTime& begun, const DeviceDateTime& first) {
    // Begun in 09:30, a first sample at 09:31 needs delay 0 and one at 09:45 needs 14.
    return minute_number(first) - minute_number(begun) - 1;
}

FirstSampleCheck check_first_sample(const DeviceDateTime& clock, const DeviceDateTime& first) {
    if (!is_calendar_time(clock)) return FirstSampleCheck::NoClock;
    const std::int64_t delay = delay_for_first_sample(begin_minute(clock), first);
    if (delay < 0) return FirstSampleCheck::TooNear;
    if (delay > kMaxSampleDelay) return FirstSampleCheck::TooFar;
    return FirstSampleCheck::Ok;
}

DeviceDateTime earliest_first_sample(const DeviceDateTime& clock) {
    return *minutes_after(begin_minute(clock), 1);
}

DeviceDateTime latest_first_sample(const DeviceDateTime& clock) {
    return *minutes_after(begin_minute(clock), kMaxSampleDelay + 1);
}

}  // namespace kt43x
