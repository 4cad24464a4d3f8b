// The arithmetic of the sample delay dialog.
#include <gtest/gtest.h>

#include <limits>

#include "link/device_memory.h"
#include "pages/mission/mission_parameters.h"

namespace kt43x {
namespace {

using namespace std::chrono;

// Fields are stored unchecked, which lets a case pass month 0 as a cleared clock would give it.
DeviceDateTime clockAt(int y, int mo, int d, int h, int mi, int s = 0) {
    DeviceDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}

PickedMoment at(int y, unsigned mo, unsigned d, int h, int mi) {
    return {year{y} / month{mo} / day{d}, h, mi};
}

struct TargetCase {
    DeviceDateTime clock;
    std::int32_t delay;
    PickedMoment target;
};

TEST(SampleDelay, TargetCarriesThroughTheCalendar) {
    // For the longest delay, 65535 = 45 * 1440 + 735, and 735 minutes are 12 h 15 min. 45 days
    // from 24 March is 8 May, and 13:05 + 12:15 passes midnight, which gives 9 May 01:20.
    const TargetCase cases[] = {
        {clockAt(2001, 3, 24, 13, 5, 42), 0, at(2001, 3, 24, 13, 5)},  // seconds dropped
        {clockAt(2024, 2, 28, 23, 30), 60, at(2024, 2, 29, 0, 30)},    // leap day
        {clockAt(2023, 2, 28, 23, 30), 60, at(2023, 3, 1, 0, 30)},
        {clockAt(2000, 1, 31, 12, 0), 1440, at(2000, 2, 1, 12, 0)},
        {clockAt(2001, 12, 31, 23, 59), 1, at(2002, 1, 1, 0, 0)},
        {clockAt(2024, 3, 1, 0, 0), -1, at(2024, 2, 29, 23, 59)},
        {clockAt(2001, 3, 24, 13, 5), 65535, at(2001, 5, 9, 1, 20)},  // 45 days 12 h 15 min
        {clockAt(2099, 12, 31, 23, 0), 120, at(2100, 1, 1, 1, 0)},    // 2100 is no leap year...
        {clockAt(2100, 2, 28, 0, 0), 1440, at(2100, 3, 1, 0, 0)},     // ...so no 29 February
        {clockAt(2001, 0, 1, 0, 0), 0, at(2000, 12, 1, 0, 0)},        // a cleared month carries back
    };
    for (const auto& c : cases) {
        const PickedMoment target = sample_delay_target(c.clock, c.delay);
        EXPECT_EQ(target, c.target) << c.clock.year << "-" << c.clock.month << "-" << c.clock.day << " + "
                                    << c.delay;
        // The way back must give the same delay, also for the clock with 42 seconds, the negative
        // delay and month 0. Both functions therefore have to treat seconds and odd dates alike.
        EXPECT_EQ(sample_delay_minutes(c.clock, target), c.delay);
    }
}

struct DelayCase {
    PickedMoment picked;
    std::int32_t delay;
    const char* text;
    bool accepted;
};

TEST(SampleDelay, MinutesFromTheDeviceClock) {
    const DeviceDateTime clock = clockAt(2001, 3, 24, 13, 5, 42);
    // The text shows the delay as an unsigned 32-bit number, so -1 reads 4294967295 and -1440
    // reads 4294967296 - 1440 = 4294965856. The range check works on the signed value. The clock's
    // 42 seconds do not count, or the first case would not be 0.
    const DelayCase cases[] = {
        {at(2001, 3, 24, 13, 5), 0, "0", true},
        {at(2001, 3, 25, 13, 5), 1440, "1440", true},
        {at(2001, 5, 9, 1, 20), 65535, "65535", true},
        {at(2001, 5, 9, 1, 21), 65536, "65536", false},
        {at(2001, 3, 24, 13, 4), -1, "4294967295", false},
        {at(2001, 3, 23, 13, 5), -1440, "4294965856", false},
        {at(2002, 3, 24, 13, 5), 365 * 1440, "525600", false},
    };
    for (const auto& c : cases) {
        const std::int32_t delay = sample_delay_minutes(clock, c.picked);
        EXPECT_EQ(delay, c.delay) << c.text;
        EXPECT_EQ(sample_delay_text(delay), c.text);
        EXPECT_EQ(sample_delay_in_range(delay), c.accepted) << c.text;
    }
}

TEST(SampleDelay, LeapYearsCountTheirExtraDay) {
    // 28 February to 1 March is two days in 2024 and one in 2023. 2000 is divisible by 400 and so
    // is a leap year with 366 days.
    EXPECT_EQ(sample_delay_minutes(clockAt(2024, 2, 28, 0, 0), at(2024, 3, 1, 0, 0)), 2 * 1440);
    EXPECT_EQ(sample_delay_minutes(clockAt(2023, 2, 28, 0, 0), at(2023, 3, 1, 0, 0)), 1440);
    EXPECT_EQ(sample_delay_minutes(clockAt(2000, 1, 1, 0, 0), at(2001, 1, 1, 0, 0)), 366 * 1440);
}

// About 8000 years of some 526000 minutes are over 4.2 billion, beyond the 2147483647 an int32
// holds. Clamping keeps such a date refused; a wrapped value could land anywhere, even between 0
// and 65535.
TEST(SampleDelay, FarDatesSaturateOutOfRange) {
    // Thousands of years of minutes do not fit 32 bits; they stay on their side of the range.
    EXPECT_EQ(sample_delay_minutes(clockAt(2000, 1, 1, 0, 0), at(9999, 12, 31, 23, 59)),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(sample_delay_minutes(clockAt(9999, 1, 1, 0, 0), at(1752, 9, 14, 0, 0)),
              std::numeric_limits<std::int32_t>::min());
}

TEST(SampleDelay, RangeIsZeroTo65535) {
    // Both limits are tested with their outer neighbours, and the two extremes are the values that
    // saturated dates give.
    const std::pair<std::int32_t, bool> cases[] = {{std::numeric_limits<std::int32_t>::min(), false},
                                                   {-1, false},
                                                   {0, true},
                                                   {65535, true},
                                                   {65536, false},
                                                   {std::numeric_limits<std::int32_t>::max(), false}};
    for (const auto& [delay, ok] : cases) EXPECT_EQ(sample_delay_in_range(delay), ok) << delay;
}

TEST(SampleDelay, DeviceClockInTwelveHourForm) {
    // Hour 0 is 12 am and hour 12 is 12 pm, the two cases a plain remainder by 12 would show as
    // 00. Seconds are cut off, not rounded: 13:05:59 stays 01:05pm.
    const std::pair<DeviceDateTime, const char*> cases[] = {
        {clockAt(2001, 3, 24, 13, 5, 59), "03/24/2001 01:05pm"},
        {clockAt(2000, 1, 1, 0, 0), "01/01/2000 12:00am"},
        {clockAt(2010, 11, 9, 12, 30), "11/09/2010 12:30pm"},
        {clockAt(2099, 12, 31, 11, 59), "12/31/2099 11:59am"},
        {clockAt(2024, 2, 29, 23, 59), "02/29/2024 11:59pm"},
    };
    for (const auto& [clock, text] : cases) EXPECT_EQ(device_clock_text_12h(clock), text);
}

}  // namespace
}  // namespace kt43x
