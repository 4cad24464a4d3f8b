/*
 * Checks the statistics of a shown range of samples, the mean kinetic temperature, and the text
 * lines made from them. Temperatures are encoded into a small recorder memory and decoded into a
 * mission, so the statistics run on the same data path as a real log. shown_statistics works on an
 * inclusive range of sample indices, and statistics_lines needs the mission as well, to turn those
 * indices into times.
 */
#include "mission/datalog_stats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "mission/datalog_memory.h"

using namespace kt43x;
using namespace kt43x::datalog;
using kt43x::test::DatalogMemory;
using kt43x::test::decode;

namespace {

// A mission of these samples, 10 minutes apart from 03/15/2001 14:05, with
// thresholds of 18 C and 30 C; a KT431's are of ADC 1, beside a temperature.
kt43x::Mission Samples(const std::vector<double>& celsius, RecorderModel model = RecorderModel::KT430) {
    DatalogMemory m;
    // Only the low byte of the counter is set, so a list may hold up to 255 samples.
    m.registers[reg::kMissionSamples] = static_cast<std::uint8_t>(celsius.size());
    m.registers[reg::kSampleRate] = 10;
    const std::uint8_t start[] = {0x05, 0x14, 0x15, 0x03, 0x01};  // minute, hour, day, month, year
    std::copy(std::begin(start), std::end(start), m.registers.begin() + reg::kMissionStartMinute);
    // A code is a half degree counted from -40 C, so 18 C is code 116 and 30 C is 140. Samples
    // must be multiples of 0.5 to come back unchanged.
    m.registers[reg::kLowThreshold] = temperature_code(18);
    m.registers[reg::kHighThreshold] = temperature_code(30);
    const bool kt431 = model == RecorderModel::KT431;
    // The register number counts from the start of the whole memory, but this array holds page 1
    // alone, so the page size is taken off.
    if (kt431) m.channels[reg::kChannelEnable - kPageSize] = channel::kTemperature | channel::kAnalog1;
    // With temperature and ADC 1 enabled a KT431 record has two bytes, temperature first. Sample 3
    // therefore goes to byte 7, and the temperature bytes stay 0.
    for (std::size_t i = 0; i < celsius.size(); ++i)
        m.log[kt431 ? 2 * i + 1 : i] = temperature_code(celsius[i]);
    return decode(m, model);
}

constexpr DatalogOptions kCelsius{TemperatureUnit::Celsius};

}  // namespace

TEST(MeanKineticTemperature, AgainstHandComputedValues) {
    // Halves at 20 C and 30 C give 26.26 and not the mean of 25, because warm samples weigh more.
    // The long runs at the ends of the code range check that the sum of 2048 exponentials neither
    // overflows nor vanishes.
    struct Case {
        const char* name;
        std::vector<double> celsius;
        double mkt;
    };
    const Case cases[] = {
        {"constant 25 C", std::vector<double>(100, 25.0), 25.0},
        {"halves at 20 C and 30 C", {20.0, 30.0, 20.0, 30.0}, 26.2599},
        {"2048 at the largest code", std::vector<double>(2048, 87.5), 87.5},
        {"2048 at the smallest code", std::vector<double>(2048, -40.0), -40.0},
    };
    for (const auto& c : cases) {
        const auto mkt = mean_kinetic_temperature(c.celsius);
        ASSERT_TRUE(mkt && std::isfinite(*mkt)) << c.name;
        EXPECT_NEAR(*mkt, c.mkt, 5e-4) << c.name;
    }
    // Without samples there is no mean, rather than a zero or a division by zero.
    EXPECT_FALSE(mean_kinetic_temperature({}));
}

TEST(ShownStatistics, FollowTheShownRangeAndCountTimeBeyondThresholds) {
    // Three samples lie above 30 C and one below 18 C, so at 10 minutes each the times are 30 and
    // 10. The sum is 163, which over six samples gives the mean.
    const kt43x::Mission d = Samples({20, 31, 32, 15, 25, 40});
    const auto all = shown_statistics(d, kCelsius, 0, 5);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->count, 6);
    EXPECT_DOUBLE_EQ(all->minimum, 15);
    EXPECT_EQ(all->minimumAt, 3);
    EXPECT_DOUBLE_EQ(all->maximum, 40);
    EXPECT_DOUBLE_EQ(all->mean, 27.1666666666666667);
    EXPECT_EQ(all->minutesAbove, 30) << "three samples above 30 C at 10 minutes";
    EXPECT_EQ(all->minutesBelow, 10);

    // Samples 31 and 32 lie 0.5 from their mean of 31.5. The deviation of 0.5 shows a division by
    // the count; dividing by one less would give 0.707.
    const auto zoomed = shown_statistics(d, kCelsius, 1, 2);
    EXPECT_EQ(zoomed->count, 2);
    EXPECT_DOUBLE_EQ(zoomed->standardDeviation, 0.5);
    EXPECT_EQ(statistics_lines(d, kCelsius, *zoomed).front(),
              "Samples: 2, from 03/15/2001 14:15 to 03/15/2001 14:25");
    // A range whose end lies before its start gives no statistics.
    EXPECT_FALSE(shown_statistics(d, kCelsius, 3, 2));
    // Times of the extremes are those of their samples in the log, not places in the zoom.
    const auto middle = shown_statistics(d, kCelsius, 2, 4);
    EXPECT_EQ(statistics_lines(d, kCelsius, *middle)[1],
              "Minimum: 15.0 C at 03/15/2001 14:35   Maximum: 32.0 C at 03/15/2001 14:25");

    const kt43x::Mission adc = Samples({20, 31, 32, 15, 25, 40}, RecorderModel::KT431);
    const DatalogOptions volts{TemperatureUnit::Celsius, Channel::Adc1};
    const auto shown = shown_statistics(adc, volts, 0, 5);
    EXPECT_FALSE(shown->meanKinetic) << "MKT is for temperatures";
    EXPECT_FALSE(shown->minutesAbove);
    // Volts have neither the kinetic mean nor the times beyond thresholds, so fewer lines remain.
    EXPECT_EQ(statistics_lines(adc, volts, *shown).size(), 3u);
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
    // A sample equal to a threshold adds no time. 30.5 and 17.5 are the nearest codes outside 30
    // and 18, and each adds one interval of 10 minutes.
    for (const auto& c : cases) {
        const kt43x::Mission d = Samples(c.values);
        const auto s = shown_statistics(d, kCelsius, 0, static_cast<int>(c.values.size()) - 1);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->minutesAbove, c.above) << c.name;
        EXPECT_EQ(s->minutesBelow, c.below) << c.name;
    }
}

TEST(ShownStatistics, MktInFahrenheitIsTheCelsiusOneConverted) {
    const kt43x::Mission d = Samples({20.0, 30.0});  // 68.0 F and 86.0 F
    const auto s = shown_statistics(d, {TemperatureUnit::Fahrenheit}, 0, 1);
    // The kinetic mean is not linear in temperature, so it has to be taken on the Celsius scale
    // and then converted: 26.2599 C is about 79.27 F.
    EXPECT_NEAR(*s->meanKinetic, 26.2599 * 1.8 + 32, 1e-3);
    // 1565 minutes are one day, two hours and five minutes, with hours and minutes padded to two
    // digits.
    EXPECT_EQ(duration_text(1440 + 125), "1d 02h 05m");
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
        const kt43x::Mission d = decode(m);
        // The statistics need no date, so they exist for a bad stamp too. Only the times in the
        // text turn into dashes, keeping their width.
        const auto lines = statistics_lines(d, kCelsius, *shown_statistics(d, kCelsius, 0, 1));
        EXPECT_EQ(lines[0], c.first) << c.name;
    }
}
