/*
 * Checks the statistics of a shown range of the datalog and the text lines made from them.
 * ShownStatistics takes a decoded datalog with the first and last index of the range, both
 * included, and StatisticsLines turns its result into text with times counted from the mission
 * start. Most cases fill a DecodedDatalog by hand; the last decodes register bytes to see how an
 * impossible start date comes out. Mean kinetic temperature is also tested by itself.
 */
#include "pages/datalog/datalog_stats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace kt43x;
using namespace kt43x::datalog;

TEST(MeanKineticTemperature, AgainstHandComputedValues) {
    struct Case {
        const char* name;
        std::vector<double> celsius;
        double mkt;
    };
    // Equal values must give that value back. For halves at 20 and 30 the result, 26.2599, lies
    // above the plain mean of 25 because warmer samples weigh more. The 2048-sample rows take the
    // extremes of the scale, where a sum of exponentials could leave the range of a double.
    const Case cases[] = {
        {"constant 25 C", std::vector<double>(100, 25.0), 25.0},
        {"halves at 20 C and 30 C", {20.0, 30.0, 20.0, 30.0}, 26.2599},
        {"2048 at the largest code", std::vector<double>(2048, 87.5), 87.5},
        {"2048 at the smallest code", std::vector<double>(2048, -40.0), -40.0},
    };
    for (const auto& c : cases) {
        const auto mkt = MeanKineticTemperature(c.celsius);
        ASSERT_TRUE(mkt && std::isfinite(*mkt)) << c.name;
        EXPECT_NEAR(*mkt, c.mkt, 5e-4) << c.name;
    }
    // An empty list has no mean, so the result is empty and not a number.
    EXPECT_FALSE(MeanKineticTemperature({}));
}

TEST(ShownStatistics, FollowTheShownRangeAndCountTimeBeyondThresholds) {
    DecodedDatalog d;
    d.unit = 'C';
    d.mission.sampleRate = 10;
    d.mission.start = DeviceDateTime{2001, 3, 15, 4, 14, 5, 0};
    // Above 30 are 31, 32 and 40, and below 18 is 15 alone: 30 and 10 minutes at 10 a sample. The
    // sum is 163, which over 6 gives the mean.
    d.values = {20, 31, 32, 15, 25, 40};
    d.mission.samples = 6;
    d.lowThreshold = 18;
    d.highThreshold = 30;
    const auto all = ShownStatistics(d, 0, 5);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->count, 6);
    EXPECT_DOUBLE_EQ(all->minimum, 15);
    EXPECT_EQ(all->minimumAt, 3);
    EXPECT_DOUBLE_EQ(all->maximum, 40);
    EXPECT_DOUBLE_EQ(all->mean, 27.1666666666666667);
    EXPECT_EQ(all->minutesAbove, 30) << "three samples above 30 C at 10 minutes";
    EXPECT_EQ(all->minutesBelow, 10);

    const auto zoomed = ShownStatistics(d, 1, 2);
    EXPECT_EQ(zoomed->count, 2);
    // The values are 31 and 32, each 0.5 from their mean. Dividing by the count gives 0.5;
    // dividing by one less would give 0.707.
    EXPECT_DOUBLE_EQ(zoomed->standardDeviation, 0.5);
    EXPECT_EQ(StatisticsLines(d, *zoomed).front(), "Samples: 2, from 03/15/2001 14:15 to 03/15/2001 14:25");
    // A range whose first index lies behind its last holds no samples and gives no result.
    EXPECT_FALSE(ShownStatistics(d, 3, 2));
    // Times of the extremes are those of their samples in the log, not places in the zoom.
    const auto middle = ShownStatistics(d, 2, 4);
    EXPECT_EQ(StatisticsLines(d, *middle)[1],
              "Minimum: 15.0 C at 03/15/2001 14:35   Maximum: 32.0 C at 03/15/2001 14:25");

    // The flag alone changes the outcome, since the values and thresholds stay as they were.
    d.voltage = true;
    const auto volts = ShownStatistics(d, 0, 5);
    EXPECT_FALSE(volts->meanKinetic) << "MKT is for temperatures";
    EXPECT_FALSE(volts->minutesAbove);
    EXPECT_EQ(StatisticsLines(d, *volts).size(), 3u);
}

TEST(ShownStatistics, TimeBeyondAThresholdCountsSamplesStrictlyBeyondIt) {
    const struct {
        const char* name;
        std::vector<double> values;
        long above, below;  // minutes at 10 a sample
    } cases[] = {
        {"exactly at each threshold", {30, 18, 30, 18}, 0, 0},
        {"one code (half a degree) beyond each", {30.5, 17.5, 30, 18}, 10, 10},
        {"between the thresholds", {25, 29.5, 18.5}, 0, 0},
    };
    for (const auto& c : cases) {
        DecodedDatalog d;
        d.unit = 'C';
        d.mission.sampleRate = 10;
        d.lowThreshold = 18;
        d.highThreshold = 30;
        d.values = c.values;
        const auto s = ShownStatistics(d, 0, static_cast<int>(c.values.size()) - 1);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->minutesAbove, c.above) << c.name;
        EXPECT_EQ(s->minutesBelow, c.below) << c.name;
    }
}

TEST(ShownStatistics, MktInFahrenheitIsTheCelsiusOneConverted) {
    DecodedDatalog d;
    d.unit = 'F';
    // These are 20 C and 30 C, the pair from the test above, so the result is 26.2599 C or about
    // 79.27 F. Averaging the Fahrenheit numbers directly in the exponential would give something
    // else.
    d.values = {68.0, 86.0};
    const auto s = ShownStatistics(d, 0, 1);
    EXPECT_NEAR(*s->meanKinetic, 26.2599 * 1.8 + 32, 1e-3);
    // 1565 minutes are one day of 1440 and 125 more, which is 2 hours and 5 minutes.
    EXPECT_EQ(DurationText(1440 + 125), "1d 02h 05m");
}

TEST(StatisticsLines, TimesOfAStartThatIsNoDateAreDashes) {
    const struct {
        const char* name;
        std::array<std::uint8_t, 5> stamp;  // minute, hour, day, month, year
        const char* first;
    } cases[] = {
        {"a date", {0x05, 0x14, 0x28, 0x02, 0x01}, "Samples: 2, from 02/28/2001 14:05 to 02/28/2001 14:15"},
        {"31 February",
         {0x05, 0x14, 0x31, 0x02, 0x01},
         "Samples: 2, from --/--/---- --:-- to --/--/---- --:--"},
        {"hour 0x99",
         {0x05, 0x99, 0x01, 0x03, 0x01},
         "Samples: 2, from --/--/---- --:-- to --/--/---- --:--"},
    };
    for (const auto& c : cases) {
        DatalogMemory m;
        m.registers[reg::kMissionSamples] = 2;
        m.registers[reg::kSampleRate] = 10;
        std::copy(c.stamp.begin(), c.stamp.end(), m.registers.begin() + reg::kMissionStartMinute);
        const DecodedDatalog d = DecodeKT430(m, 'C');
        const auto lines = StatisticsLines(d, *ShownStatistics(d, 0, 1));
        EXPECT_EQ(lines[0], c.first) << c.name;
    }
}
