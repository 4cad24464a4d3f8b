/*
 * Checks the wording of the cursor labels and of the printed report, mostly on one small mission
 * of two samples. CursorReadouts returns the labels for the screen and at the same time fills a
 * StoredTexts, which DatalogReportLines later reads for its cursor lines and the cursor mark. A
 * test that wants a cursor in the report therefore calls CursorReadouts first with the same
 * StoredTexts. Spaces and dashes count, as the texts are compared exactly.
 */
#include "pages/datalog/datalog_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

using namespace kt43x;
using namespace kt43x::datalog;
using ::testing::ElementsAre;

namespace {

// Two samples at 10 minutes from 03/15/2001 14:05, 68.0 F and 69.8 F.
DecodedDatalog TwoSamples() {
    DecodedDatalog d;
    d.mission.samples = 2;
    d.mission.start = DeviceDateTime{2001, 3, 15, 4, 14, 5, 0};
    d.mission.clock = DeviceDateTime{2001, 3, 16, 5, 9, 30, 15};
    d.mission.sampleRate = 10;
    d.unit = 'F';
    d.values = {68.0, 69.8};
    d.mission.serial = "30 00 00 00 00 00 00 01 ";
    d.mission.userMemory = "Freezer 2";
    d.mission.lowText = "10.0C / 50.0F";
    d.mission.highText = "30.0C / 86.0F";
    // Makes the alarm line read "Set / Clear", so that a swap of high and low would be seen.
    d.mission.highAlarm = true;
    return d;
}

// Switches off the status lines, so a test can turn on the one part it looks at. Statistics and
// the table are not listed here and keep their defaults, which the three-line reports below show
// to be off.
report::ReportOptions NoStatus() {
    report::ReportOptions o;
    o.serialNumber = o.firstSample = o.currentDateTime = o.samplesInMission = o.totalSamples = o.userMemory =
        o.sampleRate = o.cursorInfo = o.alarmInfo = o.rollOver = o.highestLowest = false;
    return o;
}

}  // namespace

TEST(DatalogReadouts, CursorTextsAndWhatTheReportKeeps) {
    const DecodedDatalog d = TwoSamples();
    StoredTexts stored;
    // The second argument says that a cursor is valid, at index 1 with value 69.8, and that points
    // 0 to 1 are shown. Index 1 is 10 minutes after 14:05 and reads as sample 2.
    const auto labels = CursorReadouts(d, {true, 1, 69.8, 0, 1}, stored);
    EXPECT_EQ(labels.value, "Temp: 69.8 F");
    EXPECT_EQ(labels.dateTime, "Date Time: 03/15/2001 02:15:00pm");
    EXPECT_EQ(labels.sample, "Sample: 2     ");
    EXPECT_EQ(labels.range, "Start: 03/15/2001 02:05:00pm  End: 03/15/2001 02:15:00pm");
    // The stored forms differ from the labels: the value has no "Temp: ", the date starts with a
    // space and the start ends in two. The report joins them to its own headings, so these spaces
    // show up in print.
    EXPECT_EQ(stored.cursorValue, "69.8 F");
    EXPECT_EQ(stored.cursorDateTime, " 03/15/2001 02:15:00pm");
    EXPECT_EQ(stored.start, "03/15/2001 02:05:00pm  ");
    EXPECT_EQ(stored.cursorSample, 2u);

    // A mission of one sample gives dashes even with a valid cursor.
    DecodedDatalog one = d;
    one.mission.samples = 1;
    const auto dashes = CursorReadouts(one, {true, 0, 68.0, 0, 0}, stored);
    EXPECT_EQ(dashes.value, "Temp: --.- F");
    EXPECT_EQ(dashes.range, "Start: --/--/-- --:----  End: --/--/-- --:----");

    DecodedDatalog volts = d;
    volts.voltage = true;
    EXPECT_EQ(CursorReadouts(volts, {true, 0, 1.5, 0, 1}, stored).value, "Voltage: 1.500 V");
    one.voltage = true;
    // The single-sample case also comes before the one without a cursor: the dashes keep the shape
    // of a number and its unit, where a longer mission would show "----".
    EXPECT_EQ(CursorReadouts(one, {}, stored).value, "Voltage: -.--- V");
}

TEST(DatalogReadouts, WithoutACursorTheRangeShowsAndTheReportNamesNoCursor) {
    const DecodedDatalog d = TwoSamples();
    struct Case {
        const char* name;
        bool voltage;
        ShownPoints shown;
        const char *value, *range;
    };
    // Each row has no valid cursor, so the range must come from the last two numbers, the first
    // and last point shown. The empty ShownPoints stands for a graph without points and is the one
    // row whose range is dashes.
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
        DecodedDatalog shown = d;
        shown.voltage = c.voltage;
        StoredTexts stored;
        CursorReadouts(shown, {true, 1, 69.8, 0, 1}, stored);  // a cursor that then went away
        // Called on the same StoredTexts as before, so the old cursor's texts must be cleared and
        // not just left unwritten.
        const CursorLabels labels = CursorReadouts(shown, c.shown, stored);
        EXPECT_EQ(labels.value, c.value) << c.name;
        EXPECT_EQ(labels.sample, "Sample: ----") << c.name;
        EXPECT_EQ(labels.dateTime, "Date Time: --/--/--  --:--") << c.name;
        EXPECT_EQ(labels.range, c.range) << c.name;
        EXPECT_FALSE(stored.cursorPlaced) << c.name;
        EXPECT_EQ(stored.cursorValue, "") << c.name << ": the report keeps no old cursor";
    }
}

TEST(DatalogReport, StatusBlockFollowsTheOptions) {
    const DecodedDatalog d = TwoSamples();
    // With the options off there remain a blank line, the title and the rule.
    EXPECT_THAT(DatalogReportLines(d, {}, NoStatus(), std::nullopt, {}),
                ElementsAre("", "*** Device Temperature DataLog ***", report::kRuleLine));
    auto onlyTotal = NoStatus();
    onlyTotal.totalSamples = true;
    EXPECT_EQ(DatalogReportLines(d, {}, onlyTotal, std::nullopt, {}).size(), 3u) << "no line of its own";

    // Only the two extremes are filled in, so the cursor lines below appear with their headings
    // and nothing behind them.
    StoredTexts stored;
    stored.highest = "Highest: 69.8 F";
    stored.lowest = "Lowest: 68.0 F";
    const auto all = DatalogReportLines(d, stored, report::ReportOptions{}, std::nullopt, {});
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
    DecodedDatalog d = TwoSamples();
    // 69.8 is above 69 and counts as 10 minutes, while 68.0 is not; neither is below 50.
    d.lowThreshold = 50;
    d.highThreshold = 69;
    auto options = NoStatus();
    EXPECT_EQ(DatalogReportLines(d, {}, options, std::nullopt, {0, 1}).size(), 3u);
    options.statistics = true;
    const auto lines = DatalogReportLines(d, {}, options, std::nullopt, {0, 1});
    // The six extra lines are a spacer, a heading, four lines of statistics less none, and their
    // closing rule; the spacer now stands where the short report has its rule.
    ASSERT_EQ(lines.size(), 3u + 6u);
    EXPECT_EQ(lines[2], " ");
    EXPECT_EQ(lines[3], "Statistics of the plotted range:");
    EXPECT_EQ(lines[4], "Samples: 2, from 03/15/2001 14:05 to 03/15/2001 14:15");
    EXPECT_EQ(lines[7], "Above 69.0 F: 0d 00h 10m   Below 50.0 F: 0d 00h 00m   Alarm Hi / Lo: Set / Clear");
    EXPECT_EQ(lines.back(), report::kRuleLine);
}

TEST(DatalogReport, TabulatedRowsMarkTheCursorAndCountFromTheMission) {
    const DecodedDatalog d = TwoSamples();
    auto options = NoStatus();
    options.tabulated = true;
    options.cursorInfo = true;
    StoredTexts stored;
    // Leaves sample 2 in the stored texts, which is where the report learns which row gets the
    // star.
    CursorReadouts(d, {true, 1, 69.8, 0, 1}, stored);
    const auto lines = DatalogReportLines(d, stored, options, std::nullopt, {0, 1});
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
                ElementsAre("000001    03/15/2001 - 02:05:00pm    68.0 F  ",
                            "000002    03/15/2001 - 02:15:00pm    69.8 F  *"));

    DecodedDatalog rolled = d;
    // 2100 samples in a log of 2048 means that the oldest 52 are gone, so index 0 is sample 53 of
    // the mission.
    rolled.mission.samples = 2100;
    rolled.offset = 52;
    rolled.values.assign(2048, 50.0);
    options.cursorInfo = false;
    std::vector<int> zoomed(6);
    // Indexes 10 to 15. The first of the six rows is 10 + 52 + 1, sample 63.
    std::iota(zoomed.begin(), zoomed.end(), 10);
    const auto rows = DatalogReportLines(rolled, {}, options, std::nullopt, zoomed);
    EXPECT_EQ(rows[rows.size() - 6].substr(0, 6), "000063") << "a zoomed range keeps its sample numbers";
    const auto first = DatalogReportLines(rolled, {}, options, std::nullopt, {0});
    EXPECT_EQ(first.back().substr(0, 6), "000053");
}
