#include "mission_parameters.h"

#include <cstdio>
#include <limits>

namespace kt43x {

namespace {

using namespace std::chrono;
using MinuteTime = local_time<minutes>;

// Any field values carry into the next larger unit, so a clock that reads
// month 0 or day 0 still names a moment instead of an undefined date.
MinuteTime start_moment(const DeviceDateTime& c) {
    const year_month first = year{c.year} / January + months{c.month - 1};
    const local_days day{sys_days{first / 1}.time_since_epoch() + days{c.day - 1}};
    return day + hours{c.hour} + minutes{c.minute};
}

}  // namespace

PickedMoment sample_delay_target(const DeviceDateTime& deviceClock, std::int32_t delay) {
    const MinuteTime target = start_moment(deviceClock) + minutes{delay};
    const local_days day = floor<days>(target);
    const hh_mm_ss<minutes> time{target - day};
    return {year_month_day{day}, static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count())};
}

std::int32_t sample_delay_minutes(const DeviceDateTime& deviceClock, const PickedMoment& picked) {
    // Whole minutes are exact; the fractional-day rule adds 1/172800 only to
    // undo round-off in its floating days, which this arithmetic never has.
    const MinuteTime moment = local_days{picked.date} + hours{picked.hour} + minutes{picked.minute};
    const std::int64_t delay = (moment - start_moment(deviceClock)).count();
    // Far dates saturate rather than wrap, so they stay out of range.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(delay < lo ? lo : delay > hi ? hi : delay);
}

std::string sample_delay_text(std::int32_t delay) {
    return std::to_string(static_cast<std::uint32_t>(delay));
}

std::string device_clock_text_12h(const DeviceDateTime& c) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%d %02d:%02d%s", c.month, c.day, c.year, hour_12(c.hour),
                  c.minute, c.hour < 12 ? "am" : "pm");
    return text;
}

}  // namespace kt43x
