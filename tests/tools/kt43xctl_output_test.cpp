// kt43xctl's `export histogram|alarms` and `report histogram|alarms`: the
// real binary on memory images, and through the serial transport on the
// emulated recorder after a mission with alarms.
#include <gtest/gtest.h>

#include "link/image_file.h"
#include "pages/roll_over_cases.h"
#include "support/emu_process.h"
#include "support/file_text.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using test::file_text;
using test::run_command;

// Writes the low bytes of value at an offset, least significant first: 17 in two bytes is 11 00 in
// hex, 10 in three is 0A 00 00. The count must be at most 4, as a shift by 32 or more is undefined
// for this type.
void set_word(DeviceMemoryImage& image, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) image[at + i] = value >> (8 * i) & 0xFF;
}

// The fixture mission with temperature bin 0 at 17, ADC bin 10 at 4 and the first high alarm of a KT430.
DeviceMemoryImage output_image(bool kt431) {
    DeviceMemoryImage image = kt431 ? test::kt431_mission_image() : test::kt430_mission_image();
    // A histogram bin is two bytes, so bin 0 is at the start of its first page and bin 10 is 20
    // bytes in.
    set_word(image, page::kHistogramFirst * kPageSize, 17, 2);
    set_word(image, page::kAnalogHistogramFirst * kPageSize + 20, 4, 2);
    // An alarm record is four bytes, a three-byte stamp and a one-byte duration. Stamp 10 equals
    // the sample rate, which the KT430 output treats as an empty record, so the loop blanks the
    // log for that model. The duration bytes stay as the fixture has them.
    for (int i = 0; i < 24; ++i) set_word(image, page::kAlarmLogFirst * kPageSize + 4 * i, 10, 3);
    // Record 12 opens the second list of twelve on a KT430, the high alarms. Stamp 12 less the
    // rate of 10 is 2 samples, 20 minutes after the 09:30 start, hence 09:50. A duration of 30
    // samples at 10 minutes is the 5 hours the tests expect.
    set_word(image, page::kAlarmLogFirst * kPageSize + 4 * 12, 12, 3);
    image[page::kAlarmLogFirst * kPageSize + 4 * 12 + 3] = 30;
    return image;
}

// Takes one line at a time off the front, together with its CR LF. Text left over at the end means
// a last line without CR LF, which is recorded as a failure in the calling test; the lines found
// so far are still returned. Empty text gives no lines.
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string rest = text;
    for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2))
        lines.push_back(rest.substr(0, at));
    EXPECT_TRUE(rest.empty()) << "every line ends with CR LF";
    return lines;
}

struct CtlOutput : ::testing::Test {
    test::TempFolder folder;
    std::string path(const std::string& name) { return (folder.path / name).string(); }
    // The file name depends on the model alone, so a second call for the same model overwrites the
    // first image. That works because ctl() has the tool's exit code, and so its end, before it
    // returns. Without a memory argument the file holds output_image().
    std::string image(bool kt431, std::optional<DeviceMemoryImage> memory = {}) {
        const auto p = path(kt431 ? "kt431.img" : "kt430.img");
        EXPECT_EQ(save_image_file(p, memory ? *memory : output_image(kt431)), 0);
        return p;
    }
    static test::CommandResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), KT43XCTL);
        return run_command(args);
    }
    static std::string pdf_text(const std::string& pdf) {
        const auto r = run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }
};

TEST_F(CtlOutput, ExportHistogramInEachUnitAndSource) {
    auto r = ctl({"--image", image(false), "export", "histogram", "-o", "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto lines = crlf_lines(r.out);
    // One header line and 63 bins. The temperature bins start 2 C apart, so the last one begins at
    // -40 + 62 * 2 = 84.0 C. Bin 0 ends at -38.5 C, which is -37.3 in the default unit, F.
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines[0], "63,10,03/14/26 09:30,50.0,86.0,0,1,F,Cold chain A7") << "F unless told";
    EXPECT_EQ(lines[1], "-40.0, / -37.3 17");

    const auto file = path("hist.txt");
    r = ctl({"--image", image(false), "export", "histogram", "--unit", "C", "-o", file});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    lines = crlf_lines(file_text(file));
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines[63], "84.0, / 85.0 0");

    r = ctl({"--image", image(true), "export", "histogram", "--source", "adc1", "-o", "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(crlf_lines(r.out).at(11), "0.320, / 0.344 4");
}

TEST_F(CtlOutput, RefusesOptionsThatDoNotApply) {
    struct Case {
        bool kt431;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {false, {"export", "histogram", "--source", "adc1"}, "--source is for a KT431"},
        {false, {"report", "histogram", "--source", "temp"}, "--source is for a KT431"},
        {true, {"export", "histogram", "--channel", "adc1"}, "--channel is for the datalog"},
        {false, {"export", "alarms", "--channel", "temp"}, "--channel does not apply to the alarm log"},
        {true, {"report", "alarms", "--source", "adc1"}, "--source does not apply to the alarm log"},
        {true, {"export", "datalog", "--source", "adc1"}, "--source is for the histogram"},
        {false, {"report", "datalog", "--source", "temp"}, "--source is for the histogram"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--image", image(c.kt431)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The output goes to a path of its own so that the check below can show that a refused
        // command leaves no file behind.
        args.insert(args.end(), {"-o", path("x.out")});
        const auto r = ctl(args);
        EXPECT_NE(r.exit_code, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("x.out"))) << c.message;
    }
}

TEST_F(CtlOutput, ExportWithoutSamplesOrToAMissingFolderFails) {
    DeviceMemoryImage empty = output_image(false);
    // Just the sample count is zeroed. Bin 0 still holds 17, so the refusal must come from the
    // count, not from empty bins.
    set_word(empty, reg::kMissionSamples, 0, 3);
    auto r = ctl({"--image", image(false, empty), "export", "histogram", "-o", path("h.txt")});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("No Data to Save."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("h.txt")));

    r = ctl({"--image", image(false), "export", "alarms", "-o", path("none/a.txt")});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("cannot write " + path("none/a.txt")), std::string::npos) << r.err;
}

TEST_F(CtlOutput, ExportAlarmsAsTheKt430PageSavesThem) {
    const auto r = ctl({"--image", image(false), "export", "alarms", "-o", "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto lines = crlf_lines(r.out);
    // Two lists of twelve records with their headings, the mission header and the lines that space
    // them. The high list is printed first although it comes second in memory.
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "123, 10, 03/14/26 09:30, 50.0, 86.0, 0, 1, F, Cold chain A7");
    EXPECT_EQ(lines[2], "High Threshold Time Stamps and Durations:");
    EXPECT_EQ(lines[3], "      01   03/14/2026 09:50:00am   000d 05h 00m   ");
    EXPECT_EQ(lines[4], "      02" + std::string(16, ' ')) << "a stamp equal to the rate is empty";

    const auto kt431 = ctl({"--image", image(true), "export", "alarms", "-o", "-"});
    ASSERT_EQ(kt431.exit_code, 0) << kt431.err;
    const auto four = crlf_lines(kt431.out);
    // The KT431 splits the same 24 records into four lists of six. Stamps are read differently
    // there: 10 is not empty but stands for ten samples of 10 minutes past 09:30, which gives
    // 11:10.
    ASSERT_EQ(four.size(), 33u) << "four lists of six";
    EXPECT_EQ(four[18], "ADC High Threshold Time Stamps and Durations:");
    EXPECT_EQ(four[3], "      01   03/14/2026 11:10:00am   000d 00h 00m   ")
        << "the rate is a stamp like any other";
}

TEST_F(CtlOutput, ReportsAsPdf) {
    const auto hist = path("hist.pdf");
    auto r = ctl({"--image", image(false), "report", "histogram", "--unit", "C", "--tabulated", "--haccp",
                  "name=Acme Foods", "-o", hist});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string text = pdf_text(hist);
    for (const char* expected :
         {"*** Device Temperature Histogram ***", "Number of Mission Samples: 123",
          "Name of processor or importer: Acme Foods",
          "Tabulated Temperature Histogram Data:", "-40.0 / -38.5 C", "84.0 / 85.0 C", "Temperature (C)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Cursor"), std::string::npos) << "the tool places no cursor";

    const auto alarms = path("alarms.pdf");
    r = ctl({"--image", image(false), "report", "alarms", "--no-status", "-o", alarms});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    text = pdf_text(alarms);
    for (const char* expected : {"*** Threshold Alarm Report ***", "High Threshold = 30.0C / 86.0F",
                                 "03/14/2026 09:50:00am", "000d 05h 00m", "Low Threshold = 10.0C / 50.0F"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Device Status Information:"), std::string::npos);

    r = ctl({"--image", image(true), "report", "histogram", "--source", "adc1", "--tabulated", "-o", hist});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    text = pdf_text(hist);
    EXPECT_NE(text.find("*** Device ADC Channel 1 Histogram ***"), std::string::npos) << text;
    EXPECT_NE(text.find("0.320 / 0.344 V"), std::string::npos) << text;
}

TEST_F(CtlOutput, ReportsSayRollOverByTheRecordsTheLogHolds) {
    for (const auto& c : test::kRollOverCases) {
        // The case is applied on top of output_image() for its model, and the changed memory is
        // written out for the tool. Both kinds of report must carry the same roll-over line.
        DeviceMemoryImage memory = output_image(c.model == RecorderModel::KT431);
        test::apply_roll_over_case(memory, c);
        const auto file = image(c.model == RecorderModel::KT431, memory);
        for (const char* kind : {"histogram", "alarms"}) {
            const auto pdf = path(std::string(kind) + ".pdf");
            const auto r = ctl({"--image", file, "report", kind, "-o", pdf});
            ASSERT_EQ(r.exit_code, 0) << c.name << " " << kind << ": " << r.err;
            EXPECT_NE(pdf_text(pdf).find(c.line), std::string::npos) << c.name << " " << kind;
        }
    }
}

// A KT430 mission on the emulator whose temperature crosses both thresholds, read over the port.
TEST(CtlOutputOverSerial, AlarmsAndHistogramOfAnEmulatedMission) {
    test::TempFolder folder;
    const std::string image = (folder.path / "mission.img").string();
    // 12-hour sine of 5 +- 9 C against 0 C and 10 C: 144 samples at 10 minutes make one day.
    const auto mission =
        run_command({KT43X_EMU, "--model", "KT430", "--clock", "2025-06-01T06:00:00", "--profile",
                     "sine:5:9:720:0", "--low-threshold", "0", "--high-threshold", "10", "--run-mission",
                     "10:144", "--write-image", image});
    ASSERT_EQ(mission.exit_code, 0) << mission.err;
    // The first emulator run makes the mission and writes it to the file. This second one serves
    // that file on a port, whose name is the first line it prints.
    emu::test::EmuProcess emulator({KT43X_EMU, "--image", image, "--speed", "0", "--baud", "0"});
    const std::string port = emulator.first_line();
    ASSERT_FALSE(port.empty());

    auto r = run_command({KT43XCTL, "--port", port, "export", "alarms", "-o", "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto lines = crlf_lines(r.out);
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_TRUE(lines[0].starts_with("144, 10, 06/01/25 06:0")) << lines[0];
    EXPECT_TRUE(lines[0].find(", 32.0, 50.0, 1, 1, F, ") != std::string::npos) << lines[0];
    int alarms = 0;
    // Counts the records that carry a date. The header has the year as 25, so it does not match,
    // and empty records have no date. The sine swings between -4 and 14 C twice in the day,
    // passing each threshold twice, hence at least 4.
    for (const auto& line : lines)
        if (line.find("/2025 ") != std::string::npos) ++alarms;
    EXPECT_GE(alarms, 4) << r.out << "two high and two low excursions a day";
    EXPECT_TRUE(lines[3].find("06/01/2025") != std::string::npos) << lines[3];

    r = run_command({KT43XCTL, "--port", port, "export", "histogram", "--unit", "C", "-o", "-"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto bins = crlf_lines(r.out);
    ASSERT_EQ(bins.size(), 64u);
    long total = 0;
    // The count is what follows the last space, so a line ending in "-37.3 17" adds 17. Index 0 is
    // the header and is skipped. A sample lost or counted twice would move the total off 144.
    for (std::size_t i = 1; i < bins.size(); ++i) total += std::stol(bins[i].substr(bins[i].rfind(' ') + 1));
    EXPECT_EQ(total, 144) << "every sample in a bin between -4 and 14 C";
    emulator.say("quit");
    EXPECT_EQ(emulator.wait(), 0);
}

}  // namespace
}  // namespace kt43x
