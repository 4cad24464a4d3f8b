// The live trend of the mission control page without the window: what it
// keeps of the polls and what its chart draws and tells.
#include "mission/live_trend.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/scoped_env.h"

namespace kt43x {
namespace {

using std::chrono::seconds;

// 21:14:07 UTC, the latest poll of most cases.
const TrendClock::time_point kLatest = TrendClock::from_time_t(21 * 3600 + 14 * 60 + 7);

// A larger before_latest is an older poll: 10 stands for 21:13:57. Channels left out of volts stay
// empty optionals, so a poll with none set counts as a reading without voltages.
struct Poll {
    int before_latest;  // seconds
    double celsius;
    std::array<std::optional<double>, kTrendChannels> volts{};
};

// The scale ends and threshold lines are expected in the case's own unit, while the polls and the
// thresholds given to the trend are in Celsius.
struct Case {
    const char* name;
    std::vector<Poll> polls;
    std::optional<std::pair<double, double>> thresholds;
    TemperatureUnit unit;
    std::size_t kept;
    // Counted as 600 minus the age of the point: a poll 10 seconds before the latest lies at 590,
    // one 600 seconds old at 0.
    double first_seconds;  // of the oldest point kept, from the left edge
    // Where there are values, the expected ends are multiples of 5 outside them. 23.5 alone gives
    // 20 to 25, but 20.0 to 22.0 gives 15 to 25, because a value lying on a multiple gets a
    // further step.
    double bottom, top;
    std::optional<double> low_line, high_line;
    std::array<std::size_t, kTrendChannels> volt_points;
    const char* description;
};

TEST(LiveTrend, KeepsTheLastTenMinutesAndDrawsThemInTheUnit) {
    test::ScopedEnv utc("TZ", "UTC");
    // The C library keeps its own copy of the zone, so the changed TZ must be taken over before a
    // time is formatted; otherwise the expected 21:14:07 would depend on the machine.
    tzset();
    const std::optional<double> none;
    const Case cases[] = {
        {"empty",
         {},
         std::nullopt,
         TemperatureUnit::Celsius,
         0,
         0,
         -5,
         45,
         none,
         none,
         {},
         "Live trend of the last 10 minutes: no readings"},
        {"one point",
         {{0, 23.5}},
         std::nullopt,
         TemperatureUnit::Celsius,
         1,
         600,
         20,
         25,
         none,
         none,
         {},
         "Live trend of the last 10 minutes: 1 reading, latest 23.5 C at 21:14:07"},
        {"a point ten minutes old stays",
         {{600, 20.0}, {300, 21.0}, {0, 22.0}},
         std::nullopt,
         TemperatureUnit::Celsius,
         3,
         0,
         15,
         25,
         none,
         none,
         {},
         "Live trend of the last 10 minutes: 3 readings, latest 22.0 C at 21:14:07"},
        {"a second older is dropped",
         {{601, 40.0}, {600, 20.0}, {0, 22.0}},
         std::nullopt,
         TemperatureUnit::Celsius,
         2,
         0,
         15,
         25,
         none,
         none,
         {},
         "Live trend of the last 10 minutes: 2 readings, latest 22.0 C at 21:14:07"},
        {"thresholds widen the range",
         {{10, 23.0}, {0, 23.5}},
         std::pair{18.0, 28.0},
         TemperatureUnit::Celsius,
         2,
         590,
         15,
         30,
         18.0,
         28.0,
         {},
         "Live trend of the last 10 minutes: 2 readings, latest 23.5 C at 21:14:07"},
        {"thresholds alone",
         {},
         std::pair{-10.0, 2.0},
         TemperatureUnit::Celsius,
         0,
         0,
         -15,
         5,
         -10.0,
         2.0,
         {},
         "Live trend of the last 10 minutes: no readings"},
        {"a KT431 with two channels",
         {{1, 23.0, {1.0, 1.2}}, {0, 23.5, {1.016, 1.2}}},
         std::nullopt,
         TemperatureUnit::Celsius,
         2,
         599,
         20,
         25,
         none,
         none,
         {2, 2, 0},
         "Live trend of the last 10 minutes: 2 readings, latest 23.5 C, ADC 1 1.016 V, ADC 2 1.200 V at "
         "21:14:07"},
        {"in Fahrenheit",
         {{0, 23.5}},
         std::pair{18.0, 28.0},
         TemperatureUnit::Fahrenheit,
         1,
         600,
         60,
         85,
         64.4,
         82.4,
         {},
         "Live trend of the last 10 minutes: 1 reading, latest 74.3 F at 21:14:07"},
        {"a clock set back starts afresh",
         {{0, 30.0}, {5, 22.0}},
         std::nullopt,
         TemperatureUnit::Celsius,
         1,
         600,
         20,
         25,
         none,
         none,
         {},
         "Live trend of the last 10 minutes: 1 reading, latest 22.0 C at 21:14:02"},
    };
    // In the case of the clock set back, 30.0 comes first at 21:14:07 and 22.0 after it at
    // 21:14:02. The earlier time discards the first point, so one reading is left and it lies at
    // 600.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveTrend trend;
        // Polls go in as listed, not sorted by time, which is what lets a case turn the clock
        // back.
        for (const Poll& p : c.polls)
            trend.add({.time = kLatest - seconds(p.before_latest), .celsius = p.celsius, .volts = p.volts});
        // The thresholds are given in Celsius whatever the unit drawn: 18.0 and 28.0 become lines
        // at 64.4 and 82.4 in Fahrenheit.
        if (c.thresholds) trend.set_thresholds(c.thresholds->first, c.thresholds->second);
        const TrendChart chart = trend_chart(trend, c.unit);
        EXPECT_EQ(trend.points().size(), c.kept);
        // Asserted rather than expected, because front() and back() below need the points to be
        // there.
        ASSERT_EQ(chart.temperature.size(), c.kept);
        if (c.kept) {
            EXPECT_DOUBLE_EQ(chart.temperature.front().seconds, c.first_seconds);
            // The newest point sits on the right edge, so the window follows the latest poll and
            // not the time of the test run.
            EXPECT_DOUBLE_EQ(chart.temperature.back().seconds, 600);
        }
        EXPECT_DOUBLE_EQ(chart.span_seconds, 600);
        EXPECT_DOUBLE_EQ(chart.bottom, c.bottom);
        EXPECT_DOUBLE_EQ(chart.top, c.top);
        EXPECT_EQ(chart.unit, unit_letter(c.unit));
        // Both sides must agree on having a line before either optional is dereferenced.
        ASSERT_EQ(chart.low_line.has_value(), c.low_line.has_value());
        ASSERT_EQ(chart.high_line.has_value(), c.high_line.has_value());
        // The conversion to Fahrenheit may round, so the lines are compared within a tolerance and
        // not for equality.
        if (c.low_line) {
            EXPECT_NEAR(*chart.low_line, *c.low_line, 1e-9);
        }
        if (c.high_line) {
            EXPECT_NEAR(*chart.high_line, *c.high_line, 1e-9);
        }
        for (std::size_t ch = 0; ch < kTrendChannels; ++ch)
            EXPECT_EQ(chart.volts[ch].size(), c.volt_points[ch]);
        EXPECT_EQ(trend_description(trend, c.unit), c.description);
    }
}

TEST(LiveTrend, ClearForgetsPointsAndThresholds) {
    LiveTrend trend;
    // Only the first channel gets a voltage; the single value in the braces leaves the others
    // empty.
    trend.add({.time = kLatest, .celsius = 20.0, .volts = {2.04}});
    trend.set_thresholds(18.0, 28.0);
    const TrendChart before = trend_chart(trend, TemperatureUnit::Celsius);
    EXPECT_DOUBLE_EQ(before.volts[0].front().value, 2.04);
    // With one voltage the top of the volt scale is that very reading, not rounded up as the
    // temperature scale is.
    EXPECT_DOUBLE_EQ(before.volts_top, 2.04);
    trend.clear();
    EXPECT_TRUE(trend.points().empty());
    EXPECT_FALSE(trend.low_celsius());
    EXPECT_FALSE(trend.high_celsius());
}

}  // namespace
}  // namespace kt43x
