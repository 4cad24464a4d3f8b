/*
 * Checks the texts that go with a datalog plot: the cursor labels and the lines of the report.
 * Each test builds recorder memory byte by byte, decodes it into a mission and compares finished
 * strings, so padding and trailing spaces count. The cursor readouts also fill a StoredTexts that
 * the report prints from, so a test that wants a cursor in its report first calls cursor_readouts
 * on the same object. Points are passed as zero-based record indexes, while the texts number
 * samples from 1.
 */
#include "mission/datalog_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "mission/datalog_memory.h"

using namespace kt43x;
using namespace kt43x::datalog;
using kt43x::test::kInFahrenheit;
using ::testing::ElementsAre;

namespace {

// Two samples at 10 minutes from 03/15/2001 14:05, 68.0 F and 69.8 F; on a
// KT431 beside ADC 1. Thresholds 10.0 C and 30.0 C, the high alarm flag set.
test::DatalogMemory TwoSamplesMemory(std::uint32_t samples = 2) {
    test::DatalogMemory m;
    // The clock bytes are BCD, two decimal digits to a byte, seconds first: 0x15, 0x30, 0x09 read
    // as 09:30:15. The 0x05 before the day is the weekday, a Friday.
    const std::uint8_t regs[] = {0x15, 0x30, 0x09, 0x05, 0x16, 0x03, 0x01};  // clock 2001-03-16 09:30:15
    std::copy(std::begin(regs), std::end(regs), m.registers.begin());
    // Temperatures are half degrees counted up from -40.0 C: 100 / 2 - 40 = 10.0 C and 140 gives
    // 30.0 C. The log bytes 120 and 122 below are 20.0 C and 21.0 C in the same way.
    m.registers[reg::kLowThreshold] = 100;
    m.registers[reg::kHighThreshold] = 140;
    m.registers[reg::kSampleRate] = 10;
    m.registers[reg::kStatus] = status::kHighAlarm;
    const std::uint8_t start[] = {0x05, 0x14, 0x15, 0x03, 0x01};  // minute, hour, day, month, year
    std::copy(std::begin(start), std::end(start), m.registers.begin() + reg::kMissionStartMinute);
    // The sample count is stored low byte first: 2100 is 0x0834, so 0x34 goes here and 0x08 into
    // the next register.
    m.registers[reg::kMissionSamples] = static_cast<std::uint8_t>(samples);
    m.registers[reg::kMissionSamples + 1] = static_cast<std::uint8_t>(samples >> 8);
    // The serial number is the last eight bytes of its page. Different first and last bytes let
    // the report test notice a reversed order.
    m.serial[kPageSize - 8] = 0x30;
    m.serial[kPageSize - 1] = 0x01;
    // Copies the nine characters without the terminating zero.
    std::memcpy(m.user.data(), "Freezer 2", 9);
    m.log[0] = 120;
    m.log[1] = 122;
    return m;
}

kt43x::Mission TwoSamples(std::uint32_t samples = 2) { return test::decode(TwoSamplesMemory(samples)); }

// The same on a KT431, with ADC 1 shown.
kt43x::Mission TwoSamplesAndVolts(std::uint32_t samples = 2) {
    test::DatalogMemory m = TwoSamplesMemory(samples);
    // The channels array starts one page into the address space, so the register address is
    // reduced by kPageSize to index it.
    m.channels[reg::kChannelEnable - kPageSize] = channel::kTemperature | channel::kAnalog1;
    // With both channels enabled the readings alternate in the log, so the second temperature
    // moves from log[1] to log[2] and an ADC 1 reading takes the place between.
    m.log[2] = 122;
    m.log[1] = 100;
    return test::decode(m, RecorderModel::KT431);
}
constexpr DatalogOptions kVolts{TemperatureUnit::Fahrenheit, Channel::Adc1};

report::ReportOptions NoStatus() {
    // Tabulated and statistics are not in this chain and stay at their defaults, which are off.
    // Tests switch them on one at a time.
    report::ReportOptions o;
    o.serialNumber = o.firstSample = o.currentDateTime = o.samplesInMission = o.totalSamples = o.userMemory =
        o.sampleRate = o.cursorInfo = o.alarmInfo = o.rollOver = o.highestLowest = false;
    return o;
}

}  // namespace

TEST(DatalogReadouts, CursorTextsAndWhatTheReportKeeps) {
    const kt43x::Mission d = TwoSamples();
    StoredTexts stored;
    // The braces hold: cursor placed, its record index, its value, then the first and last shown
    // index. Index 1 therefore reads as sample 2, ten minutes after the start.
    const auto labels = cursor_readouts(d, kInFahrenheit, {true, 1, 69.8, 0, 1}, stored);
    EXPECT_EQ(labels.value, "Temp: 69.8 F");
    EXPECT_EQ(labels.dateTime, "Date Time: 03/15/2001 02:15:00pm");
    EXPECT_EQ(labels.sample, "Sample: 2     ");
    EXPECT_EQ(labels.range, "Start: 03/15/2001 02:05:00pm  End: 03/15/2001 02:15:00pm");
    // The stored pieces carry their own spacing, a leading space here and two trailing ones on the
    // start, because they are meant to be joined to other text.
    EXPECT_EQ(stored.cursorValue, "69.8 F");
    EXPECT_EQ(stored.cursorDateTime, " 03/15/2001 02:15:00pm");
    EXPECT_EQ(stored.start, "03/15/2001 02:05:00pm  ");
    EXPECT_EQ(stored.cursorSample, 2u);

    // One sample is too few for readouts: value and range turn to dashes although a cursor is
    // placed. The mission's sample count decides this, not the width of the shown range, as a
    // single shown point of a two-sample mission still gets its times.
    const kt43x::Mission one = TwoSamples(1);
    const auto dashes = cursor_readouts(one, kInFahrenheit, {true, 0, 68.0, 0, 0}, stored);
    EXPECT_EQ(dashes.value, "Temp: --.- F");
    EXPECT_EQ(dashes.range, "Start: --/--/-- --:----  End: --/--/-- --:----");

    EXPECT_EQ(cursor_readouts(TwoSamplesAndVolts(), kVolts, {true, 0, 1.5, 0, 1}, stored).value,
              "Voltage: 1.500 V");
    // With one sample the dashes keep the channel's decimals and unit even without a cursor; with
    // two samples and no cursor the text is "Voltage: ----".
    EXPECT_EQ(cursor_readouts(TwoSamplesAndVolts(1), kVolts, {}, stored).value, "Voltage: -.--- V");
}

TEST(DatalogReadouts, WithoutACursorTheRangeShowsAndTheReportNamesNoCursor) {
    struct Case {
        const char* name;
        bool voltage;
        ShownPoints shown;
        const char *value, *range;
    };
    const Case cases[] = {
        {"both points shown",
         false,
         {false, 0, 0, 0, 1},
         "Temp: ----",
         "Start: 03/15/2001 02:05:00pm  End: 03/15/2001 02:15:00pm"},
        {"the second alone",
         false,
         {false, 0, 0, 1, 1},
         "Temp: ----",
         "Start: 03/15/2001 02:15:00pm  End: 03/15/2001 02:15:00pm"},
        {"a volt channel",
         true,
         {false, 0, 0, 0, 1},
         "Voltage: ----",
         "Start: 03/15/2001 02:05:00pm  End: 03/15/2001 02:15:00pm"},
        {"nothing plotted", false, {}, "Temp: ----", "Start: --/--/-- --:--    End: --/--/-- --:--  "},
    };
    for (const Case& c : cases) {
        const kt43x::Mission shown = c.voltage ? TwoSamplesAndVolts() : TwoSamples();
        const DatalogOptions options = c.voltage ? kVolts : kInFahrenheit;
        // The same object serves both calls on purpose. The checks for an unplaced cursor and an
        // empty value show that the second call clears what the first one stored.
        StoredTexts stored;
        cursor_readouts(shown, options, {true, 1, 69.8, 0, 1}, stored);  // a cursor that then went away
        const CursorLabels labels = cursor_readouts(shown, options, c.shown, stored);
        EXPECT_EQ(labels.value, c.value) << c.name;
        EXPECT_EQ(labels.sample, "Sample: ----") << c.name;
        EXPECT_EQ(labels.dateTime, "Date Time: --/--/--  --:--") << c.name;
        EXPECT_EQ(labels.range, c.range) << c.name;
        EXPECT_FALSE(stored.cursorPlaced) << c.name;
        EXPECT_EQ(stored.cursorValue, "") << c.name << ": the report keeps no old cursor";
    }
}

TEST(DatalogReport, StatusBlockFollowsTheOptions) {
    const kt43x::Mission d = TwoSamples();
    EXPECT_THAT(report_lines(d, kInFahrenheit, {}, NoStatus(), std::nullopt, {}),
                ElementsAre("", "*** Device Temperature DataLog ***", report::kRuleLine));
    // The total belongs to another line or place, so ticking it alone must leave the bare report
    // of blank line, title and rule.
    auto onlyTotal = NoStatus();
    onlyTotal.totalSamples = true;
    EXPECT_EQ(report_lines(d, kInFahrenheit, {}, onlyTotal, std::nullopt, {}).size(), 3u)
        << "no line of its own";

    StoredTexts stored;
    stored.highest = "Highest: 69.8 F";
    stored.lowest = "Lowest: 68.0 F";
    // Default options turn the status lines on. No cursor was stored, so its lines keep their
    // labels with nothing after them, while the highest and lowest texts are joined into one line.
    const auto all = report_lines(d, kInFahrenheit, stored, report::ReportOptions{}, std::nullopt, {});
    EXPECT_THAT(
        std::vector<std::string>(all.begin() + 2, all.end()),
        ElementsAre(
            report::kRuleLine, "Device Status Information:", " ", "Number of Mission Samples: 2",
            "Serial Number: [30 00 00 00 00 00 00 01 ]", "Date Time of First Sample: 03/15/2001 02:05:00pm",
            "Current Date Time of Device: 03/16/2001 09:30:15am", "User Memory: \"Freezer 2\"",
            "Sample Rate (mins): 10",
            "Cursor Sample: ", "Start Date Time:   End Date Time: ", "Cursor Date Time: ",
            "Cursor Temperature: ", "Alarm Threshold Low: 10.0C / 50.0F   Alarm Threshold Hi : 30.0C / 86.0F",
            "Alarm Hi / Lo: Set / Clear", "Value in plot, Highest: 69.8 F Lowest: 68.0 F",
            "Rollover Occured: No", report::kRuleLine));
}

TEST(DatalogReport, StatisticsOnlyWhenTicked) {
    // The high threshold between the two samples: 20.5 C, 68.9 F.
    test::DatalogMemory m = TwoSamplesMemory();
    // 121 / 2 - 40 = 20.5 C, so only the 69.8 F sample lies above 68.9 F.
    m.registers[reg::kHighThreshold] = 121;
    const kt43x::Mission d = test::decode(m);
    auto options = NoStatus();
    EXPECT_EQ(report_lines(d, kInFahrenheit, {}, options, std::nullopt, {0, 1}).size(), 3u);
    options.statistics = true;
    const auto lines = report_lines(d, kInFahrenheit, {}, options, std::nullopt, {0, 1});
    // The six statistics lines go in between the title and the closing rule, which moves from
    // index 2 to index 8.
    ASSERT_EQ(lines.size(), 3u + 6u);
    EXPECT_EQ(lines[2], " ");
    EXPECT_EQ(lines[3], "Statistics of the plotted range:");
    EXPECT_EQ(lines[4], "Samples: 2, from 03/15/2001 14:05 to 03/15/2001 14:15");
    // Each sample stands for one 10 minute interval, so one sample above gives 10 minutes. The
    // alarm flags come from the status register and not from these times.
    EXPECT_EQ(lines[7], "Above 68.9 F: 0d 00h 10m   Below 50.0 F: 0d 00h 00m   Alarm Hi / Lo: Set / Clear");
    EXPECT_EQ(lines.back(), report::kRuleLine);
}

TEST(DatalogReport, TabulatedRowsMarkTheCursorAndCountFromTheMission) {
    const kt43x::Mission d = TwoSamples();
    auto options = NoStatus();
    options.tabulated = true;
    options.cursorInfo = true;
    StoredTexts stored;
    cursor_readouts(d, kInFahrenheit, {true, 1, 69.8, 0, 1}, stored);
    const auto lines = report_lines(d, kInFahrenheit, stored, options, std::nullopt, {0, 1});
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
                ElementsAre("000001    03/15/2001 - 02:05:00pm    68.0 F  ",
                            "000002    03/15/2001 - 02:15:00pm    69.8 F  *"));

    // 2100 samples with rollover leave the newest 2048 in the log, so the first 52 are gone and
    // record 0 is sample 53.
    test::DatalogMemory rolledMemory = TwoSamplesMemory(2100);
    rolledMemory.registers[reg::kControl] = control::kRollover;
    rolledMemory.log.fill(100);  // 50.0 F
    const kt43x::Mission rolled = test::decode(rolledMemory);
    ASSERT_EQ(rolled.records.offset, 52u);
    options.cursorInfo = false;
    std::vector<int> zoomed(6);
    std::iota(zoomed.begin(), zoomed.end(), 10);
    const auto rows = report_lines(rolled, kInFahrenheit, {}, options, std::nullopt, zoomed);
    // Six rows were asked for, so this is the first of them: record 10 + offset 52 + 1 = 63.
    EXPECT_EQ(rows[rows.size() - 6].substr(0, 6), "000063") << "a zoomed range keeps its sample numbers";
    const auto first = report_lines(rolled, kInFahrenheit, {}, options, std::nullopt, {0});
    EXPECT_EQ(first.back().substr(0, 6), "000053");
}
