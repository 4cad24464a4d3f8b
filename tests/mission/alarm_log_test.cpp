// The alarm log document's presentation: the cells of an entry on each
// model, the lists, "AlarmStamp.txt" and the threshold alarm report.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "mission/alarm_log_document.h"
#include "report/printf.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

// The same first-sample time as in the fixture mission, so times expected from single cells and
// from whole lists follow the same sums.
const DeviceDateTime kStart{2026, 3, 14, 6, 9, 30, 0};

// A time is kStart plus a number of samples times the rate in minutes, and a duration is the count
// times the rate. The KT431 uses the stamp as that number; the KT430 first subtracts the rate.
// Stamp 12 at rate 10 is thus 20 minutes on the KT430, 09:50, but 120 minutes on the KT431, 11:30.
TEST(AlarmCells, EntriesOfBothModels) {
    struct Case {
        const char* name;
        RecorderModel model;
        std::uint32_t stamp;
        std::uint8_t count;
        int rate;
        const char* time;
        const char* duration;
    };
    using enum RecorderModel;
    // Blank cells are exact: four spaces for the time, three for the duration. The longest
    // duration is 255 * 255 = 65025 minutes, or 45 days, 3 hours and 45 minutes. Stamp 70000 at
    // one minute is 48 days, 14 hours and 40 minutes, which a 16-bit minute count would cut to
    // 4464 minutes.
    const Case cases[] = {
        {"empty entry", KT430, 0, 0, 0, "    ", "   "},
        {"KT431 empty entry", KT431, 0, 0, 10, "    ", "   "},
        {"KT430 empty entry holds the rate", KT430, 10, 0, 10, "    ", "   "},
        {"KT430 uncounted stamp below the rate", KT430, 4, 0, 10, "    ", "   "},
        {"KT430 stamp 0 counted: from the first sample", KT430, 0, 3, 10, "03/14/2026 09:30:00am",
         "000d 00h 30m"},
        {"KT431 stamp 0 counted: from the first sample", KT431, 0, 3, 10, "03/14/2026 09:30:00am",
         "000d 00h 30m"},
        {"KT430 stamp equal to the rate, counted", KT430, 10, 3, 10, "03/14/2026 09:30:00am", "000d 00h 30m"},
        {"KT430 stamp below the rate, counted", KT430, 4, 3, 10, "03/14/2026 09:30:00am", "000d 00h 30m"},
        {"KT430 one above the rate is the second sample", KT430, 11, 1, 10, "03/14/2026 09:40:00am",
         "000d 00h 10m"},
        {"uncounted stamp that gives a time", KT431, 5, 0, 10, "03/14/2026 10:20:00am", "000d 00h 00m"},
        {"KT431 stamp equal to the rate", KT431, 10, 3, 10, "03/14/2026 11:10:00am", "000d 00h 30m"},
        {"KT430 counts from the rate", KT430, 12, 30, 10, "03/14/2026 09:50:00am", "000d 05h 00m"},
        {"KT431 counts from the start", KT431, 12, 30, 10, "03/14/2026 11:30:00am", "000d 05h 00m"},
        {"longest duration", KT431, 1, 255, 255, "03/14/2026 01:45:00pm", "045d 03h 45m"},
        {"more than 65535 minutes after the start", KT431, 70000, 1, 1, "05/02/2026 12:10:00am",
         "000d 00h 01m"},
    };
    for (const auto& c : cases) {
        const auto cells = alarm_cells(7, {c.stamp, c.count}, c.model, c.rate, kStart);
        // The number is padded to two digits and right-aligned in eight columns, whether or not
        // the entry is empty.
        EXPECT_EQ(cells.number, "      07") << c.name;
        EXPECT_EQ(cells.time, c.time) << c.name;
        EXPECT_EQ(cells.duration, c.duration) << c.name;
    }
}

// A start that is absent, or a sum that leaves the calendar, replaces only the time. In the last
// case 23:00 plus one sample of 60 minutes falls in the year 10000.
TEST(AlarmCells, NoCalendarTimeShowsPlaceholders) {
    const struct {
        const char* name;
        std::optional<DeviceDateTime> start;
        AlarmEntry entry;
    } cases[] = {
        {"no start stamp", std::nullopt, {5, 2}},
        {"no start stamp, first sample", std::nullopt, {0, 2}},
        {"past the year 9999", DeviceDateTime{9999, 12, 31, 5, 23, 0, 0}, {1, 2}},
    };
    for (const auto& c : cases) {
        const auto cells = alarm_cells(1, c.entry, RecorderModel::KT431, 60, c.start);
        EXPECT_EQ(cells.time, kNoMissionStampText) << c.name;
        EXPECT_FALSE(cells.when.has_value()) << c.name;
        // The duration needs no start time: two samples at 60 minutes are two hours in each case.
        EXPECT_EQ(cells.duration, "000d 02h 00m") << c.name;
    }
}

// The fixture mission with one entry in each KT431 group, or the KT430's first high and last low.
struct LogFixture {
    DeviceMemoryImage image = test::kt430_mission_image();
    // Holds 24 entries of four bytes, all zero until entry() fills them. Zero entries show as
    // blank on both models at the fixture's rate of 10.
    std::vector<std::uint8_t> log = std::vector<std::uint8_t>(96);
    // Writes the stamp low byte first, then the count: 70000 becomes 70 11 01. The index must lie
    // in 0 to 23, since nothing checks it, and stamp bits above the 24th are dropped.
    void entry(int index, std::uint32_t stamp, std::uint8_t count) {
        log[4 * index] = stamp & 0xFF;
        log[4 * index + 1] = stamp >> 8 & 0xFF;
        log[4 * index + 2] = stamp >> 16 & 0xFF;
        log[4 * index + 3] = count;
    }
    // The mission as its pages and this log give it, the summary as read.
    Mission mission(RecorderModel model = RecorderModel::KT430) const {
        // The log replaces whatever entries the pages gave, so it must be set after decoding.
        // Changes to image or log count only if made before this call.
        Mission m = decode_mission_pages(image, model);
        m.alarmEntries = decode_alarm_entries(log);
        return m;
    }
};

TEST(AlarmEntries, StampsAreThreeBytesLowFirstThenTheCount) {
    const struct {
        const char* name;
        std::array<std::uint8_t, 4> bytes;
        std::uint32_t stamp;
        std::uint8_t count;
    } cases[] = {
        {"one byte", {0x10, 0x00, 0x00, 2}, 16, 2},
        {"two bytes", {0x34, 0x12, 0x00, 1}, 0x1234, 1},
        {"65536: the third byte alone", {0x00, 0x00, 0x01, 3}, 65536, 3},
        {"70000 samples", {0x70, 0x11, 0x01, 1}, 70000, 1},
        {"every bit", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFF, 0xFF},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> log(96);
        // Filling the last four of the 96 bytes also checks the step from entry to entry, since a
        // wrong one would miss them. In the 70000 case, leaving out the third byte would give
        // 4464.
        std::copy(c.bytes.begin(), c.bytes.end(), log.end() - 4);  // the last entry
        const AlarmEntry last = decode_alarm_entries(log).back();
        EXPECT_EQ(last.stamp, c.stamp) << c.name;
        EXPECT_EQ(last.count, c.count) << c.name;
    }
}

TEST(AlarmCells, Kt431FirstSampleExcursionShowsInPageFileAndCsv) {
    LogFixture f;
    f.entry(12, 0, 6);  // ADC low 1: below from the first sample, six samples long
    const Mission m = f.mission(RecorderModel::KT431);
    const auto lists = alarm_lists(m);
    // List 3 is ADC low, which takes entries 12 to 17 on the KT431. Its first entry has stamp 0,
    // yet counts as an alarm because its count is 6.
    EXPECT_EQ(lists[3][0].time, "03/14/2026 09:30:00am");
    EXPECT_EQ(lists[3][0].duration, "000d 01h 00m");
    EXPECT_EQ(lists[3][1].time, "    ");
    const auto lines = alarm_export_lines(m);
    // One header line is followed by eight lines per list: a blank, a title and six entries. The
    // fourth list therefore starts at 25, and its first entry is at 27.
    EXPECT_EQ(lines[27], "      01   03/14/2026 09:30:00am   000d 01h 00m   ");
    const auto csv = alarm_csv_lines(m);
    // Just the heading and one row: the 23 empty entries are left out of the CSV.
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[1], "ADC Low,1,2026-03-14T09:30:00,60");
}

TEST(AlarmReport, AlarmLineSetByFlagOrLoggedEntry) {
    // Stop Mission writes 0 to the status register, so a finished mission
    // that alarmed may keep only its log entries.
    const struct {
        const char* name;
        std::uint8_t status;
        int highEntry, lowEntry;  // KT430 entries filled, -1 for none
        const char* line;
    } cases[] = {
        {"nothing", 0, -1, -1, "Alarm Hi / Lo: Clear / Clear"},
        {"flags only", status::kHighAlarm | status::kLowAlarm, -1, -1, "Alarm Hi / Lo: Set / Set"},
        {"high entry, flags cleared", 0, 12, -1, "Alarm Hi / Lo: Set / Clear"},
        {"low entry, flags cleared", 0, -1, 0, "Alarm Hi / Lo: Clear / Set"},
        {"last low entry", 0, -1, 11, "Alarm Hi / Lo: Clear / Set"},
        {"low flag and high entry", status::kLowAlarm, 23, -1, "Alarm Hi / Lo: Set / Set"},
    };
    for (const auto& c : cases) {
        LogFixture f;
        // Stamp 10 equals the sample rate and nothing is counted, so the KT430 shows a blank entry
        // although the bytes are not zero. Such entries must not set an alarm.
        for (int i = 0; i < kAlarmEntries; ++i) f.entry(i, 10, 0);  // empty on the KT430
        // The status byte goes into the image before mission() decodes it.
        f.image[reg::kStatus] = c.status;
        // On the KT430 entries 0 to 11 belong to the low list and 12 to 23 to the high list, so 11
        // and 23 test the last place of each.
        if (c.highEntry >= 0) f.entry(c.highEntry, 10, 2);
        if (c.lowEntry >= 0) f.entry(c.lowEntry, 14, 1);
        Mission m = f.mission();
        // Must come before the report lines are made, because this step turns logged entries into
        // alarm flags in the summary.
        m.summary = with_logged_alarms(m.summary, alarm_lists(m));
        report::ReportOptions options;
        const auto lines = alarm_report_lines(m, options, std::nullopt, {});
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.name;
        // The file keeps the recorder's bits.
        const auto header = alarm_export_lines(m)[0];
        // The file puts the low flag before the high one, the reverse of the report's line. With a
        // low flag and a high entry the report says Set / Set, while the file still has 1, 0.
        EXPECT_TRUE(header.find(report::Printf(", %d, %d, F, ", (c.status & status::kLowAlarm) ? 1 : 0,
                                               (c.status & status::kHighAlarm) ? 1 : 0)) != std::string::npos)
            << c.name << ": " << header;
    }
}

// One log is read as both models. The KT430 splits it into 12 low and 12 high entries; the KT431
// into six each of low, high, ADC low and ADC high. The returned lists put high before low in each
// pair, so entry 0 appears in list 1.
TEST(AlarmLists, EntriesGoToTheirListsOnEachModel) {
    LogFixture f;
    for (int i = 0; i < kAlarmEntries; ++i) f.entry(i, 10, 0);  // empty on the KT430
    f.entry(12, 16, 1);                                         // KT430 high 1, KT431 ADC low 1
    f.entry(11, 13, 2);                                         // KT430 low 12, KT431 high 6
    f.entry(0, 11, 3);                                          // low 1 on both
    f.entry(18, 14, 4);                                         // KT430 high 7, KT431 ADC high 1

    const auto kt430 = alarm_lists(f.mission());
    ASSERT_EQ(kt430.size(), 2u);
    ASSERT_EQ(kt430[0].size(), 12u);
    EXPECT_EQ(kt430[0][0].time, "03/14/2026 10:30:00am");
    EXPECT_EQ(kt430[0][6].duration, "000d 00h 40m");
    EXPECT_EQ(kt430[1][0].time, "03/14/2026 09:40:00am");
    EXPECT_EQ(kt430[1][11].number, "      12");
    EXPECT_EQ(kt430[1][11].duration, "000d 00h 20m");
    EXPECT_EQ(kt430[1][1].time, "    ");

    // On the KT431 the uncounted stamps of 10 do give a time, so only the filled entries are
    // checked here, not the blank ones.
    const auto kt431 = alarm_lists(f.mission(RecorderModel::KT431));
    ASSERT_EQ(kt431.size(), 4u);
    for (const auto& list : kt431) EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(kt431[0][5].duration, "000d 00h 20m") << "high 6";
    EXPECT_EQ(kt431[1][0].duration, "000d 00h 30m") << "low 1";
    EXPECT_EQ(kt431[2][0].duration, "000d 00h 40m") << "ADC high 1";
    EXPECT_EQ(kt431[3][0].duration, "000d 00h 10m") << "ADC low 1";
}

TEST(AlarmExport, HeaderThenBothThresholds) {
    LogFixture f;
    f.entry(12, 12, 30);
    const auto lines = alarm_export_lines(f.mission());
    ASSERT_EQ(lines.size(), 1u + 2 + 12 + 2 + 12);
    // The fixture's own high flag gives the 0, 1 after the two thresholds. All other entries are
    // zero here, and the log does not change these flags.
    EXPECT_EQ(lines[0], "123, 10, 03/14/26 09:30, 50.0, 86.0, 0, 1, F, Cold chain A7");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "High Threshold Time Stamps and Durations:");
    EXPECT_EQ(lines[3], "      01   03/14/2026 09:50:00am   000d 05h 00m   ");
    EXPECT_EQ(lines[4], "      02" + std::string(16, ' '));
    // The 16 spaces are the blank time of four and the blank duration of three, plus three
    // separators of three spaces each.
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(lines[16], "Low Threshold Time Stamps and Durations:");
    EXPECT_EQ(lines[28], "      12" + std::string(16, ' '));
}

TEST(AlarmExport, SampleCountStopsAtTheDatalogSize) {
    // Covers the limit itself, one to each side, and a count that needs the third register byte:
    // 70000 is written as 70 11 01. Without that byte the value would be 4464, which is also
    // capped, so this case checks the cap rather than the decoding.
    for (const auto& [samples, field] :
         {std::pair{2048u, "2048,"}, {2049u, "2048,"}, {70000u, "2048,"}, {2047u, "2047,"}}) {
        LogFixture f;
        f.image[reg::kMissionSamples] = samples & 0xFF;
        f.image[reg::kMissionSamples + 1] = samples >> 8 & 0xFF;
        f.image[reg::kMissionSamples + 2] = samples >> 16 & 0xFF;
        const auto lines = alarm_export_lines(f.mission());
        EXPECT_TRUE(lines[0].starts_with(field)) << samples << ": " << lines[0];
    }
}

TEST(AlarmExport, Kt431ListsUnderTheirTitles) {
    LogFixture f;
    f.entry(18, 6, 2);  // ADC high 1
    const Mission m = f.mission(RecorderModel::KT431);
    const auto lines = alarm_export_lines(m);
    // Each of the four lists takes eight lines after the header, which puts the titles at 2, 10,
    // 18 and 26.
    ASSERT_EQ(lines.size(), 1u + 4 * (2 + 6));
    EXPECT_EQ(lines[2], "High Threshold Time Stamps and Durations:");
    EXPECT_EQ(lines[10], "Low Threshold Time Stamps and Durations:");
    EXPECT_EQ(lines[18], "ADC High Threshold Time Stamps and Durations:");
    EXPECT_EQ(lines[19], "      01   03/14/2026 10:30:00am   000d 00h 20m   ");
    EXPECT_EQ(lines[26], "ADC Low Threshold Time Stamps and Durations:");

    const auto table = alarm_table_lines(m);
    // A temperature list has six heading lines, one of them its threshold in both units; an ADC
    // list has five, without that line. ADC high therefore starts after two blocks of 12, at index
    // 24.
    ASSERT_EQ(table.size(), 2 * (6 + 6u) + 2 * (5 + 6u));
    EXPECT_EQ(std::vector<std::string>(table.begin() + 24, table.begin() + 30),
              (std::vector<std::string>{"", "ADC High Threshold Time Stamps and Durations:", "",
                                        "       #               Date Time                  Duration", "",
                                        "      01   03/14/2026 10:30:00am   000d 00h 20m   "}));
}

TEST(AlarmReport, LinesWithAndWithoutHaccp) {
    LogFixture f;
    f.entry(12, 12, 30);
    // The low byte 01 and the high byte 08 make 0x0801 = 2049, one more than the export's cap. The
    // report is expected to show the full number.
    f.image[reg::kMissionSamples] = 0x01;
    f.image[reg::kMissionSamples + 1] = 0x08;  // 2049 samples, roll-over on in the fixture
    const Mission m = f.mission();
    const auto table = alarm_table_lines(m);
    const std::vector<std::string> tableHead = {
        "",
        "High Threshold Time Stamps and Durations:",
        "High Threshold = 30.0C / 86.0F",
        "",
        "       #               Date Time                  Duration",
        "",
        "      01   03/14/2026 09:50:00am   000d 05h 00m   ",
    };
    // Each block has six heading lines and 12 entries, empty ones included. The second starts at
    // 18, and its threshold line follows at 20.
    ASSERT_EQ(table.size(), 2 * (6 + 12u));
    for (std::size_t i = 0; i < tableHead.size(); ++i) EXPECT_EQ(table[i], tableHead[i]) << i;
    EXPECT_EQ(table[20], "Low Threshold = 10.0C / 50.0F");

    report::ReportOptions options;
    const auto with = alarm_report_lines(m, options, report::HaccpInfo{"Acme", "", "", "", ""}, table);
    const std::vector<std::string> head = {
        "",
        "*** Threshold Alarm Report ***",
        "",
        " ",
        report::kRuleLine,
        "Device Status Information:",
        " ",
        "Number of Mission Samples: 2049",
        "Serial Number: [01 02 0A 0B 0C 0D 0E 0F ]",
        "Date Time of First Sample: 03/14/2026 09:30:00am",
        "Current Date Time of Device: 03/15/2026 02:05:09pm",
        "User Memory: \"Cold chain A7\"",
        "Sample Rate (mins): 10",
        "Alarm Threshold Low: 10.0C / 50.0F   Alarm Threshold Hi : 30.0C / 86.0F",
        "Alarm Hi / Lo: Set / Clear",
        "Rollover Occured: Yes",
        " ",
        report::kRuleLine,
        "HACCP Reporting Information:"};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(with[i], head[i]) << i;
    // The signature line marks the end of the HACCP section. Finding it first keeps the later
    // checks independent of the section's length, and the assertion guards the iterator
    // arithmetic.
    const auto signature = std::find(with.begin(), with.end(), report::kSignatureLine);
    ASSERT_NE(signature, with.end());
    EXPECT_EQ(std::vector<std::string>(signature + 1, signature + 5),
              (std::vector<std::string>{" ", " ", report::kRuleLine, " "}));
    // The table passed in must close the report unchanged, with nothing after it.
    EXPECT_EQ(std::vector<std::string>(signature + 5, with.end()), table);

    // With these options off and no HACCP data, just the five title lines and the table remain.
    options.serialNumber = options.firstSample = options.currentDateTime = options.samplesInMission =
        options.userMemory = options.sampleRate = options.alarmInfo = options.rollOver = false;
    const auto bare = alarm_report_lines(m, options, std::nullopt, table);
    const std::vector<std::string> bareHead = {"", "*** Threshold Alarm Report ***", "", " ",
                                               report::kRuleLine};
    EXPECT_EQ(std::vector<std::string>(bare.begin(), bare.begin() + 5), bareHead)
        << "Cursor Info adds nothing";
    EXPECT_EQ(bare.size(), 5 + table.size());
}

TEST(AlarmPainting, ThresholdInBothUnits) {
    // Both raw values fit half a degree per count from -40 C: 140 / 2 - 40 = 30 C, which is 86 F.
    // At raw 0 the two scales meet, so both texts show -40.0.
    EXPECT_EQ(painted_threshold(140), (std::array<std::string, 2>{" 86.0 F  ", " 30.0 C  "}));
    EXPECT_EQ(painted_threshold(0), (std::array<std::string, 2>{" -40.0 F  ", " -40.0 C  "}));
}

}  // namespace
}  // namespace kt43x

namespace kt43x {
namespace {

// The times and minutes follow the KT430 sums at rate 10: stamp 16 is six samples after the start,
// 10:30, and one sample long, 10 minutes. Stamp 11 is one sample after it, 09:40, and three long,
// 30 minutes.
TEST(AlarmCsv, OneRowPerAlarmWithIsoTimesAndMinutes) {
    LogFixture f;
    for (int i = 0; i < kAlarmEntries; ++i) f.entry(i, 10, 0);  // empty on the KT430
    f.entry(12, 16, 1);
    f.entry(0, 11, 3);
    const auto lines = alarm_csv_lines(f.mission());
    // The heading and two rows: entries without a count are left out. High comes first, although
    // its entry stands later in the log.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "List,Alarm,Time,Duration (minutes)");
    EXPECT_EQ(lines[1], "High,1,2026-03-14T10:30:00,10");
    EXPECT_EQ(lines[2], "Low,1,2026-03-14T09:40:00,30");
}

}  // namespace
}  // namespace kt43x
