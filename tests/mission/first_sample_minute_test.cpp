// The sample delay worked out for a first sample on a chosen minute of the
// recorder's clock, as start-mission --at does.
#include "mission/first_sample_minute.h"

#include <gtest/gtest.h>

#include "report/csv.h"

namespace kt43x {
namespace {

// The weekday is left at its default, so the checks below also show that the delay is worked out
// from date and time alone.
DeviceDateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
    DeviceDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

TEST(FirstSampleMinute, ReadsOnlyAMinuteOfTheRecordersYears) {
    const auto minute = parse_first_sample_minute("2026-12-25 21:30");
    ASSERT_TRUE(minute);
    EXPECT_EQ(*minute, (DeviceDateTime{2026, 12, 25, 5, 21, 30, 0}));  // a Friday
    EXPECT_EQ(report::MinuteText(*minute), "2026-12-25 21:30");
    // The format is exact, to the digit and the separator. Besides impossible dates and times, the
    // list holds years just outside 2000 to 2099, and a padded hour and a signed year that a
    // lenient number parser would accept.
    for (const char* bad : {"2026-12-25 21:3", "2026-12-25 21:30:00", "2026-12-25T21:30", "2026-02-30 10:00",
                            "2026-12-25 24:00", "2026-12-25 21:60", "1999-12-31 23:59", "2100-01-01 00:00",
                            "2026-12-25  1:30", "+026-12-25 21:30", ""})
        EXPECT_FALSE(parse_first_sample_minute(bad)) << bad;
}

TEST(FirstSampleMinute, TheDelayCountsMinuteBoundariesAfterTheStart) {
    // A delay of 0 samples at the next minute boundary, so the delay is the minutes between the
    // two stamps less one: 21:10 to 21:30 is 20 minutes, delay 19. The largest is 65535, the most
    // 16 bits hold, reached 65536 minutes later. In rows that are not Ok the delay is a filler and
    // goes unchecked.
    const struct {
        DeviceDateTime clock, first;
        FirstSampleCheck check;
        std::int64_t delay;  // from the clock's minute, where the check passes
    } cases[] = {
        {at(2026, 12, 25, 21, 10, 7), at(2026, 12, 25, 21, 30), FirstSampleCheck::Ok, 19},
        {at(2026, 12, 25, 21, 10, 49), at(2026, 12, 25, 21, 11), FirstSampleCheck::Ok, 0},
        {at(2026, 12, 25, 21, 10, 7), at(2026, 12, 25, 21, 10), FirstSampleCheck::TooNear, 0},
        {at(2026, 12, 25, 21, 10, 7), at(2026, 12, 24, 23, 0), FirstSampleCheck::TooNear, 0},
        // Writes near the minute's end may land in the next one: delay 0 comes at 21:12 at the earliest.
        {at(2026, 12, 25, 21, 10, 50), at(2026, 12, 25, 21, 11), FirstSampleCheck::TooNear, 0},
        {at(2026, 12, 25, 21, 10, 50), at(2026, 12, 25, 21, 12), FirstSampleCheck::Ok, 1},
        {at(2026, 12, 31, 23, 59, 10), at(2027, 1, 1, 0, 5), FirstSampleCheck::Ok, 5},
        {at(2028, 2, 28, 23, 0, 0), at(2028, 2, 29, 0, 1), FirstSampleCheck::Ok, 60},
        {at(2026, 12, 25, 21, 10, 7), at(2027, 2, 9, 9, 26), FirstSampleCheck::Ok, 65535},
        {at(2026, 12, 25, 21, 10, 7), at(2027, 2, 9, 9, 27), FirstSampleCheck::TooFar, 0},
        {at(2026, 13, 25, 21, 10, 7), at(2026, 12, 25, 21, 30), FirstSampleCheck::NoClock, 0},
    };
    for (const auto& c : cases) {
        const std::string name = report::MinuteText(c.clock) + ":" + std::to_string(c.clock.second) + " -> " +
                                 report::MinuteText(c.first);
        EXPECT_EQ(check_first_sample(c.clock, c.first), c.check) << name;
        // A delay has a meaning only once the check has passed, so callers check first.
        if (c.check == FirstSampleCheck::Ok) {
            EXPECT_EQ(delay_for_first_sample(c.clock, c.first), c.delay) << name;
        }
    }
}

TEST(FirstSampleMinute, TheEarliestAndLatestFollowTheMinuteTheWritesLandIn) {
    EXPECT_EQ(earliest_first_sample(at(2026, 12, 25, 21, 10, 49)),
              (DeviceDateTime{2026, 12, 25, 5, 21, 11, 0}));
    // From second 50 on, the earliest minute moves one further, since the writes may land after
    // the boundary.
    EXPECT_EQ(earliest_first_sample(at(2026, 12, 25, 21, 10, 50)),
              (DeviceDateTime{2026, 12, 25, 5, 21, 12, 0}));
    EXPECT_EQ(latest_first_sample(at(2026, 12, 25, 21, 10, 7)), (DeviceDateTime{2027, 2, 9, 2, 9, 26, 0}));
    // Counted from 21:10:50 the delay for 21:12 was 1; once the clock has reached 21:11 it is 0.
    // The delay has to be worked out from the minute the writes land in.
    EXPECT_EQ(delay_for_first_sample(at(2026, 12, 25, 21, 11, 0), at(2026, 12, 25, 21, 12)), 0);
}

}  // namespace
}  // namespace kt43x
