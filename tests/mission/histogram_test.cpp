// The histogram document's presentation: bin edges, status lines,
// "Datahist.txt" and the report lines, for each unit and source of one mission.
#include <gtest/gtest.h>

#include "mission/histogram_document.h"
#include "pages/roll_over_cases.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

constexpr TemperatureUnit C = TemperatureUnit::Celsius, F = TemperatureUnit::Fahrenheit;

// The fixture mission with bin 0 holding 17 samples, bin 10 holding 4, bin 62
// holding 300 and bin 63 holding 9, in both histograms.
Mission fixture_mission() {
    // Both histograms get the same counts, so a test that switches the source sees only the edges,
    // labels and units change. Bin 63 is filled to show that its 9 never reaches an output.
    Mission m = decode_mission_pages(test::kt430_mission_image(), RecorderModel::KT430);
    HistogramCounts counts{};
    counts[0] = 17;
    counts[10] = 4;
    counts[62] = 300;
    counts[63] = 9;
    m.temperatureHistogram = m.analogHistogram = counts;
    return m;
}

TEST(HistogramBins, StatusLineEdges) {
    struct Case {
        int bin;
        TemperatureUnit unit;
        HistogramSource source;
        const char* line;
    };
    // A temperature bin spans four half-degree steps: bin n starts at -40 + 2n and ends 1.5
    // higher, so bin 61 is 82.0 to 83.5 C. Bin 62 is the exception, ending at 85.0 and not 85.5. A
    // voltage bin starts at 0.032 n and ends 0.024 higher. Volts ignore the temperature unit.
    const Case cases[] = {
        {62, C, HistogramSource::Temperature, "Temperature Bin: 84.0 to 85.0 C"},
        {0, F, HistogramSource::Temperature, "Temperature Bin: -40.0 to -37.3 F"},
        {0, C, HistogramSource::Temperature, "Temperature Bin: -40.0 to -38.5 C"},
        {61, C, HistogramSource::Temperature, "Temperature Bin: 82.0 to 83.5 C"},
        {10, F, HistogramSource::Adc1, "Voltage Bin: 0.320 to 0.344 V"},
    };
    for (const auto& c : cases) {
        const auto status = cursor_status(c.bin, 17, {c.unit, c.source});
        EXPECT_EQ(status.bin, c.line);
        EXPECT_EQ(status.samples, "Samples: 17");
    }
    // The placeholders keep the decimals and the unit of the chosen source, one decimal for
    // degrees and three for volts.
    EXPECT_EQ(placeholder_status({C, HistogramSource::Temperature}).bin, "Temperature Bin: --.- to --.- C");
    EXPECT_EQ(placeholder_status({F, HistogramSource::Temperature}).samples, "Samples: ----");
    EXPECT_EQ(placeholder_status({F, HistogramSource::Adc1}).bin, "Voltage Bin: -.--- to -.--- V");
}

TEST(HistogramBins, CountsAreLittleEndianPairs) {
    // 64 counts of two bytes each. The last pair, 0x34 then 0x12, must come out as 0x1234, which
    // also proves that the final bin is read from bytes 126 and 127.
    std::vector<std::uint8_t> bytes(128);
    bytes[0] = 0x11;
    bytes[1] = 0x00;
    bytes[126] = 0x34;
    bytes[127] = 0x12;
    const auto counts = decode_histogram(bytes);
    EXPECT_EQ(counts[0], 0x11);
    EXPECT_EQ(counts[63], 0x1234);
}

TEST(HistogramExport, SixtyFourLinesUnderTheRawStampHeader) {
    const auto celsius = histogram_export_lines(fixture_mission(), {C});
    // One header and bins 0 to 62, so line n holds bin n - 1.
    ASSERT_EQ(celsius.size(), 64u);
    EXPECT_EQ(celsius[0], "63,10,03/14/26 09:30,10.0,30.0,0,1,C,Cold chain A7");
    EXPECT_EQ(celsius[1], "-40.0, / -38.5 17");
    EXPECT_EQ(celsius[63], "84.0, / 85.0 300") << "bin 62 is the last line; bin 63 is not written";

    const auto fahrenheit = histogram_export_lines(fixture_mission(), {F});
    EXPECT_EQ(fahrenheit[0], "63,10,03/14/26 09:30,50.0,86.0,0,1,F,Cold chain A7");
    EXPECT_EQ(fahrenheit[1], "-40.0, / -37.3 17");

    const auto volts = histogram_export_lines(fixture_mission(), {F, HistogramSource::Adc1});
    // The header keeps F and the temperature thresholds even when the lines below it are in volts.
    EXPECT_EQ(volts[0], fahrenheit[0]) << "the header describes the mission";
    EXPECT_EQ(volts[11], "0.320, / 0.344 4");
}

TEST(HistogramExport, HeaderShowsDashesForAStampThatIsNoDate) {
    DeviceMemoryImage image = test::kt430_mission_image();
    // Not a date at all: no bytes that would read as one.
    image[reg::kMissionStartMonth] = 0x1A;
    // Replaces the whole status register, so the fixture's high alarm goes as well and the two
    // header flags change from 0,1 to 1,0: low comes first.
    image[reg::kStatus] = status::kLowAlarm;
    const Mission m = decode_mission_pages(image, RecorderModel::KT430);
    // One bad BCD digit in the month turns the entire stamp into dashes; the other fields are
    // unaffected.
    EXPECT_EQ(histogram_export_lines(m, {C})[0], "63,10,--/--/-- --:--,10.0,30.0,1,0,C,Cold chain A7");
}

std::vector<HistogramRecord> records_of(const Mission& m,
                                        HistogramSource source = HistogramSource::Temperature) {
    // Builds the rows for a report of the full range, bins 0 to 62. The mission must have the
    // histogram asked for, since the result of histogram_counts is dereferenced unchecked;
    // fixture_mission sets both.
    std::vector<HistogramRecord> records;
    for (int bin = 0; bin < kWrittenBins; ++bin)
        records.push_back({bin, double((*histogram_counts(m, source))[bin])});
    return records;
}

TEST(HistogramReport, LinesInTheirOrder) {
    const Mission m = fixture_mission();
    // The cursor carries its bin and the finished status texts. The report prints those texts in
    // its cursor lines and uses the bin number to mark a table row.
    const HistogramCursor cursor{62, cursor_status(62, 300, {C})};
    report::ReportOptions options;
    options.tabulated = true;
    report::HaccpInfo haccp{"Acme", "Dock 4", "Peas", "P-17", "none"};
    const auto lines = histogram_report_lines(m, {C}, cursor, options, haccp, records_of(m));
    const std::vector<std::string> head = {
        "",
        "*** Device Temperature Histogram ***",
        "",
        " ",
        report::kRuleLine,
        "Device Status Information:",
        " ",
        "Number of Mission Samples: 123",
        "Serial Number: [01 02 0A 0B 0C 0D 0E 0F ]",
        "Date/Time of First Sample: 03/14/2026 09:30:00am",
        "Current Date/Time of Device: 03/15/2026 02:05:09pm",
        "User Memory: \"Cold chain A7\"",
        "Sample Rate (mins): 10",
        "Cursor Samples: 300",
        "Cursor Temperature: Temperature Bin: 84.0 to 85.0 C",
        "Alarm Threshold Low: 10.0C / 50.0F   Alarm Threshold Hi : 30.0C / 86.0F",
        "Alarm Hi / Lo: Set / Clear",
        "Rollover Occured: No",
        report::kRuleLine,
        "HACCP Reporting Information:",
        " ",
        "Name of processor or importer: Acme",
    };
    // Stops the test before the loop can index past the end of a shorter report.
    ASSERT_GT(lines.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
    const auto table = std::find(lines.begin(), lines.end(), "Tabulated Temperature Histogram Data:");
    ASSERT_NE(table, lines.end());
    // A rule closes the HACCP block directly above the table title.
    EXPECT_EQ(*(table - 1), report::kRuleLine);
    EXPECT_EQ(*(table + 2), "Temperature              Samples");
    EXPECT_EQ(*(table + 4), "-40.0 / -38.5 C                   17     ");
    EXPECT_EQ(lines.back(), " 84.0 /  85.0 C                   300     *");
    // The title and three more lines come before the first bin, so the table takes 4 + 63 = 67
    // lines to the end of the report.
    EXPECT_EQ(lines.end() - table, 4 + kWrittenBins);
}

TEST(HistogramReport, MarkerFollowsTheCursorBinOnlyWithCursorInfo) {
    const Mission m = fixture_mission();  // no cursor placed: bin 0
    report::ReportOptions options;
    options.tabulated = true;
    // An empty cursor stands at bin 0, so that row is marked although nobody placed one.
    auto lines = histogram_report_lines(m, {F}, {}, options, std::nullopt, records_of(m));
    const auto first = lines.end() - kWrittenBins;
    EXPECT_EQ(*first, "-40.0 / -37.3 F                   17     *");
    // Bin 1 starts at -38.0 C, which is -36.4 F, and ends at -36.5 C, which is -33.7 F. The gap to
    // the end of bin 0 is one half-degree step.
    EXPECT_EQ(*(first + 1), "-36.4 / -33.7 F                   0     ");
    EXPECT_EQ(std::count_if(first, lines.end(), [](const std::string& l) { return l.back() == '*'; }), 1);

    options.cursorInfo = false;
    // The assignment replaces the lines, so the iterator taken above is no longer valid and the
    // range is worked out anew.
    lines = histogram_report_lines(m, {F}, {}, options, std::nullopt, records_of(m));
    EXPECT_EQ(std::count_if(lines.end() - kWrittenBins, lines.end(),
                            [](const std::string& l) { return l.ends_with("*"); }),
              0);
}

TEST(HistogramReport, NoStatusNoHaccpNoTable) {
    const Mission m = fixture_mission();
    report::ReportOptions none;
    // The highest and lowest option is left on here, though the datalog report prints a line for
    // it, so the expected lines also show that it adds nothing to a histogram report.
    none.serialNumber = none.firstSample = none.currentDateTime = none.samplesInMission = none.userMemory =
        none.sampleRate = none.cursorInfo = none.alarmInfo = none.rollOver = false;
    const std::deque<std::string> expected = {"", "*** Device Temperature Histogram ***", "",
                                              report::kRuleLine};
    // The records are passed in but tabulated is off by default, so no table follows the rule.
    EXPECT_EQ(histogram_report_lines(m, {C}, {}, none, std::nullopt, records_of(m)), expected);
}

TEST(HistogramReport, AdcChannelOneIsLabelledInVolts) {
    const Mission m = fixture_mission();
    // Fahrenheit is set on purpose: title, cursor line, column heading and rows must all follow
    // the source and show volts.
    const HistogramOptions adc1{F, HistogramSource::Adc1};
    const HistogramCursor cursor{10, cursor_status(10, 4, adc1)};
    report::ReportOptions options;
    options.tabulated = true;
    const auto lines =
        histogram_report_lines(m, adc1, cursor, options, std::nullopt, records_of(m, HistogramSource::Adc1));
    EXPECT_EQ(lines[1], "*** Device ADC Channel 1 Histogram ***");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Cursor Voltage: Voltage Bin: 0.320 to 0.344 V"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Voltage                  Samples"), lines.end());
    // The table ends the report, so counting back 63 rows and forward 10 lands on bin 10, the
    // cursor's row.
    EXPECT_EQ(*(lines.end() - kWrittenBins + 10), " 0.320 /  0.344 V                   4     *");
}

TEST(MissionSummary, RollOverNeedsMoreRecordsThanTheLogHoldsAndTheEnable) {
    // Only the rollover option stays on, so the status block shrinks to the one line that each
    // case expects.
    report::ReportOptions only;
    only.serialNumber = only.firstSample = only.currentDateTime = only.samplesInMission = only.userMemory =
        only.sampleRate = only.cursorInfo = only.alarmInfo = false;
    for (const auto& c : test::kRollOverCases) {
        DeviceMemoryImage image =
            c.model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
        // The case has to be written into the image before its pages are decoded.
        test::apply_roll_over_case(image, c);
        // Only a KT431 case passes its channel enables; a KT430 gets 0 whatever the table says.
        const std::uint8_t enables = c.model == RecorderModel::KT431 ? c.enables : 0;
        const auto s = decode_mission_summary(memory_page(image, 0), enables, memory_page(image, 2),
                                              memory_page(image, 16));
        EXPECT_EQ(status_lines(s, only, {"Date/Time", {}}), std::vector<std::string>{c.line}) << c.name;
    }
}

}  // namespace
}  // namespace kt43x

namespace kt43x {
namespace {

TEST(HistogramCsv, BinsWithEdgesUnitAndCount) {
    const auto celsius = histogram_csv_lines(fixture_mission(), {C});
    // As in the text export, bin 63 is left out, so the last row is bin 62.
    ASSERT_EQ(celsius.size(), 1u + kWrittenBins);
    EXPECT_EQ(celsius[0], "Bin,From,To,Unit,Samples");
    EXPECT_EQ(celsius[1], "0,-40.0,-38.5,C,17");
    EXPECT_EQ(celsius.back(), "62,84.0,85.0,C,300");
    // Here the unit column follows the source and says V, unlike the text export, whose header
    // keeps the temperature unit.
    EXPECT_EQ(histogram_csv_lines(fixture_mission(), {F, HistogramSource::Adc1})[11], "10,0.320,0.344,V,4");
}

}  // namespace
}  // namespace kt43x
