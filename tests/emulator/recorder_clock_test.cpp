/*
 * Works the clock registers directly in a memory image, with no recorder around it. set_clock
 * writes a date, tick_second moves it on by one second and reports whether a minute began, and
 * decode_clock reads it back. alarm_matches compares the same registers with the alarm registers.
 */
#include "emulator/recorder_clock.h"

#include <gtest/gtest.h>

namespace kt43x::emu {
namespace {

// Everything but the clock stays zero, alarm registers included.
DeviceMemoryImage at(const DeviceDateTime& t) {
    DeviceMemoryImage m{};
    set_clock(m, t);
    return m;
}

TEST(RecorderClock, SecondTickCarries) {
    struct Case {
        DeviceDateTime before, after;
        bool new_minute;
    };
    // The fourth number is the day of the week, 0 for Sunday. It is counted on by itself and not
    // worked out from the date: in the last case the year wraps from 2099 to 2000 while the
    // weekday goes from 4 to 5.
    const Case cases[] = {
        {{2024, 3, 15, 5, 10, 0, 0}, {2024, 3, 15, 5, 10, 0, 1}, false},
        {{2024, 3, 15, 5, 10, 0, 59}, {2024, 3, 15, 5, 10, 1, 0}, true},
        {{2024, 3, 15, 5, 10, 59, 59}, {2024, 3, 15, 5, 11, 0, 0}, true},
        {{2024, 3, 15, 5, 23, 59, 59}, {2024, 3, 16, 6, 0, 0, 0}, true},
        {{2024, 3, 16, 6, 23, 59, 59}, {2024, 3, 17, 0, 0, 0, 0}, true},  // Saturday to Sunday
        {{2024, 2, 28, 3, 23, 59, 59}, {2024, 2, 29, 4, 0, 0, 0}, true},  // leap year
        {{2023, 2, 28, 2, 23, 59, 59}, {2023, 3, 1, 3, 0, 0, 0}, true},
        {{2024, 4, 30, 2, 23, 59, 59}, {2024, 5, 1, 3, 0, 0, 0}, true},
        {{2099, 12, 31, 4, 23, 59, 59}, {2000, 1, 1, 5, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        DeviceMemoryImage m = at(c.before);
        EXPECT_EQ(tick_second(m).new_minute, c.new_minute);
        EXPECT_EQ(decode_clock(memory_page(m, 0)), c.after)
            << c.before.year << "-" << c.before.month << "-" << c.before.day << " " << c.before.hour << ":"
            << c.before.minute << ":" << c.before.second;
    }
}

TEST(RecorderClock, DamagedFieldCarriesAsTopOfItsRange) {
    DeviceMemoryImage m = at({2024, 3, 15, 5, 10, 0, 0});
    // Seven tens and fifteen ones make 85, beyond 59. The tick treats it like 59: seconds go to 0
    // and the minute goes up by one.
    m[reg::kClockSeconds] = 0x7F;  // decodes as 85
    EXPECT_TRUE(tick_second(m).new_minute);
    EXPECT_EQ(m[reg::kClockSeconds], 0x00);
    EXPECT_EQ(m[reg::kClockMinutes], 0x01);
}

TEST(RecorderClock, AlarmMatchHonoursMasks) {
    // Clock Wednesday 07:05:09.
    const DeviceMemoryImage clock = at({2024, 3, 13, 3, 7, 5, 9});
    struct Case {
        std::uint8_t seconds, minutes, hours, day;
        bool matches;
    };
    // Bit 7 of an alarm register masks that field, so 0x84 passes on day 3 although the day
    // differs. Seconds of 0xFF or 0x7F mean no alarm is set and must not match, even though 0xFF
    // has the mask bit on.
    const Case cases[] = {
        {0x80, 0x80, 0x80, 0x80, true},                                    // once per second
        {0x09, 0x85, 0x87, 0x84, true},                                    // seconds match, rest masked
        {0x10, 0x85, 0x87, 0x84, false},                                   // seconds differ
        {0x09, 0x05, 0x87, 0x84, true},                                    // minutes and seconds
        {0x09, 0x05, 0x07, 0x83, true},                                    // hours, minutes, seconds
        {0x09, 0x05, 0x08, 0x83, false}, {0x09, 0x05, 0x07, 0x03, true},   // day too
        {0x09, 0x05, 0x07, 0x04, false}, {0xFF, 0x80, 0x80, 0x80, false},  // unset
        {0x7F, 0x05, 0x07, 0x03, false},                                   // unset
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the alarm registers of one from reaching the next.
        DeviceMemoryImage m = clock;
        m[reg::kAlarmSeconds] = c.seconds;
        m[reg::kAlarmMinutes] = c.minutes;
        m[reg::kAlarmHours] = c.hours;
        m[reg::kAlarmDayOfWeek] = c.day;
        EXPECT_EQ(alarm_matches(m), c.matches) << std::hex << int(c.seconds) << " " << int(c.minutes) << " "
                                               << int(c.hours) << " " << int(c.day);
    }
}

}  // namespace
}  // namespace kt43x::emu
