// The arguments of kt43xctl set-clock and set-alarm.
#include "tools/kt43xctl/clock_arguments.h"

#include <gtest/gtest.h>

namespace kt43x {
namespace {

// Puts a record in the order the tables below use, so one comparison covers it. Milliseconds are
// left out and checked separately.
std::array<int, 7> fields(const CalendarRecord& r) {
    return {r.year, r.month, r.day, r.day_of_week, r.hour, r.minute, r.second};
}

// The weekday is not in the text, so the parser has to work it out, with Sunday as 0: 2003-07-04
// is a Friday and gives 5. February 29 passes in 2024 and fails in 2001. The later rows keep the
// form strict: two digits in each field after the year, a space between date and time, no sign,
// and nothing after the seconds.
TEST(ClockArguments, ClockTimesOfTheYearsTheRecorderKeeps) {
    const struct {
        const char* text;
        std::optional<std::array<int, 7>> time;
    } cases[] = {
        {"2003-07-04 10:20:30", std::array{2003, 7, 4, 5, 10, 20, 30}},
        {"2000-01-01 00:00:00", std::array{2000, 1, 1, 6, 0, 0, 0}},
        {"2099-12-31 23:59:59", std::array{2099, 12, 31, 4, 23, 59, 59}},
        {"2024-02-29 12:00:00", std::array{2024, 2, 29, 4, 12, 0, 0}},
        {"1999-12-31 23:59:59", std::nullopt},  // the recorder would read 2099
        {"2100-01-01 00:00:00", std::nullopt},
        {"2001-02-29 12:00:00", std::nullopt},
        {"2001-04-31 12:00:00", std::nullopt},
        {"2001-13-01 12:00:00", std::nullopt},
        {"2001-03-15 24:00:00", std::nullopt},
        {"2001-03-15 12:60:00", std::nullopt},
        {"2001-3-15 12:00:00", std::nullopt},
        {"2001-03-15T12:00:00", std::nullopt},
        {"2001-03-15 12:00:00x", std::nullopt},
        {"2001-03-+5 12:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = ctl::parse_clock_time(c.text);
        // Stops the test when the two disagree, so c.time is read below only when it holds a
        // value.
        ASSERT_EQ(parsed.has_value(), c.time.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(fields(*parsed), *c.time) << c.text;
        }
    }
    // The text form must give back exactly what was parsed.
    EXPECT_EQ(ctl::clock_time_text(*ctl::parse_clock_time("2003-07-04 10:20:30")), "2003-07-04 10:20:30");
}

// 2126 ends in the same two digits as 2026 and must still be refused, so a check on those digits
// alone would not pass.
TEST(ClockArguments, TheHostTimeOnlyWhenTheRecorderCanHoldItsYear) {
    const struct {
        int year, month, day, hour, minute, second, weekday;
        bool kept;
    } cases[] = {
        {2000, 1, 1, 0, 0, 0, 6, true},       {2026, 12, 25, 13, 5, 9, 5, true},
        {2099, 12, 31, 23, 59, 59, 4, true},  {2100, 1, 1, 0, 0, 0, 5, false},
        {1999, 12, 31, 23, 59, 59, 5, false}, {2126, 12, 25, 13, 5, 9, 3, false},
    };
    for (const auto& c : cases) {
        std::tm host{};
        // std::tm counts years from 1900 and months from 0: December 2026 becomes 126 and 11.
        host.tm_year = c.year - 1900;
        host.tm_mon = c.month - 1;
        host.tm_mday = c.day;
        host.tm_hour = c.hour;
        host.tm_min = c.minute;
        host.tm_sec = c.second;
        host.tm_wday = c.weekday;
        // The second argument is the milliseconds, which std::tm has no field for; it must come
        // out unchanged.
        const auto time = ctl::recorder_time_of(host, 250);
        ASSERT_EQ(time.has_value(), c.kept) << c.year;
        if (time) {
            EXPECT_EQ(fields(*time),
                      (std::array{c.year, c.month, c.day, c.weekday, c.hour, c.minute, c.second}));
            EXPECT_EQ(time->milliseconds, 250);
        }
    }
}

// A weekday may be short or written out, in either case, and Thr and thu both give 4. A mode may
// be its number or its name: "alarm once per second" gives 0, "Alarm When Minutes Match" gives 1.
TEST(ClockArguments, AlarmTimeWeekdayAndModeAsTheDialogNamesThem) {
    const struct {
        const char *time, *weekday, *mode;
        std::array<int, 5> setting;  // hour, minute, second, weekday, mode
    } cases[] = {
        {"07:05:09", "Thr", "Alarm When Minutes Match", {7, 5, 9, 4, 1}},
        {"23:59:59", "saturday", "4", {23, 59, 59, 6, 4}},
        {"00:00:00", "SUN", "alarm once per second", {0, 0, 0, 0, 0}},
        {"12:30:00", "Wednesday", "2", {12, 30, 0, 3, 2}},
        {"12:30:00", "thu", "3", {12, 30, 0, 4, 3}},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto s = ctl::parse_alarm(c.time, c.weekday, c.mode, &why);
        ASSERT_TRUE(s) << why;
        EXPECT_EQ((std::array{s->hour, s->minute, s->second, s->weekday, s->mode}), c.setting);
    }
    // The text form settles on one spelling, Thr, and names the mode instead of numbering it.
    EXPECT_EQ(ctl::alarm_setting_text({7, 5, 9, 4, 1}), "07:05:09 Thr, Alarm When Minutes Match");
}

// Each row spoils one argument and leaves the other two good, so the message has to name that
// argument and quote it as given. Thur fails because it is neither a short form nor the full name.
TEST(ClockArguments, AlarmArgumentsNotUnderstoodSayWhich) {
    const struct {
        const char *time, *weekday, *mode, *why;
    } cases[] = {
        {"7:05:09", "Thr", "1", "TIME must be HH:MM:SS (24-hour), not 7:05:09"},
        {"24:00:00", "Thr", "1", "TIME must be HH:MM:SS (24-hour), not 24:00:00"},
        {"07:05:09", "Thur", "1",
         "WEEKDAY must be one of Sun, Mon, Tue, Wed, Thr (or Thu), Fri, Sat, not Thur"},
        {"07:05:09", "Thr", "5",
         "MODE must be 0-4 or one of \"Alarm Once Per Second\" \"Alarm When Minutes Match\" \"Alarm When "
         "Min,Sec Match\" \"Alarm When Hrs,Min,Sec Match\" \"Alarm When Days,Hrs,Min,Sec Match\", not 5"},
    };
    for (const auto& c : cases) {
        // Declared afresh for each row, so a message left by the row before cannot pass for this
        // one.
        std::string why;
        EXPECT_FALSE(ctl::parse_alarm(c.time, c.weekday, c.mode, &why));
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace kt43x
