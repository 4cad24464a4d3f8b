// kt43xctl export datalog and report datalog: from the default images and
// over a serial link from the emulator, with their refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/image_file.h"
#include "mission/datalog_series.h"
#include "pages/datalog/held_pages_cases.h"
#include "support/emu_process.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using test::run_command;

// Takes the list by value so that the tool's path can go in front of it; a caller writes just the
// options and the command. The result carries the exit code with standard output and standard
// error apart, which lets the refusal tests compare the error text alone.
test::CommandResult Ctl(std::vector<std::string> args) {
    args.insert(args.begin(), KT43XCTL);
    return run_command(args);
}

// Counts a line only when CR LF ends it: "a\r\nb" gives just "a", and a bare LF does not split. A
// line count in these tests therefore also proves the ending of the last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Going on at end + 2 steps over both the CR and the LF, so two endings in a row give an empty
    // line rather than a stray character.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(CtlDatalog, ExportOfTheDefaultImagesInTheirUnitsAndChannels) {
    const auto kt430 = Ctl({"--image", KT43X_DEFAULT_KT430, "export", "datalog", "-o", "-"});
    ASSERT_EQ(kt430.exit_code, 0) << kt430.err;
    const auto lines = Lines(kt430.out);
    ASSERT_EQ(lines.size(), 301u) << "a header and the 300 samples, CR LF each";
    // rfind with position 0 can match at the start of the text alone, which makes it a prefix
    // test; find would also accept the header's numbers further along.
    EXPECT_EQ(lines[0].rfind("300,10,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(",F,"), std::string::npos) << "F, as the page starts";

    const auto celsius = Ctl({"--image", KT43X_DEFAULT_KT430, "export", "datalog", "--unit", "C", "-o", "-"});
    EXPECT_NE(Lines(celsius.out)[0].find(",C,"), std::string::npos);

    const auto adc1 =
        Ctl({"--image", KT43X_DEFAULT_KT431, "export", "datalog", "--channel", "adc1", "-o", "-"});
    ASSERT_EQ(adc1.exit_code, 0) << adc1.err;
    const auto volts = Lines(adc1.out);
    ASSERT_GT(volts.size(), 2u);
    // The value is what follows the first ", " of the first sample, as volts[0] is the header. A
    // text such as "1.234" has five characters: one digit, the point and three decimals.
    const std::string value = volts[1].substr(volts[1].find(", ") + 2);
    EXPECT_EQ(value.size(), 5u) << "volts with three decimals: " << value;
}

TEST(CtlDatalog, CsvAndStatistics) {
    const auto csv = Ctl({"--image", KT43X_DEFAULT_KT430, "export", "datalog", "--format", "csv", "-o", "-"});
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    const auto rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 301u);
    EXPECT_EQ(rows[0], "Sample,Time,Temperature (C),Temperature (F),Serial Number,User Memory");
    EXPECT_EQ(rows[1].rfind("1,2024-03-15T08:01:00,", 0), 0u) << rows[1];

    const auto stats = Ctl({"--image", KT43X_DEFAULT_KT430, "stats", "--unit", "C", "--json"});
    ASSERT_EQ(stats.exit_code, 0) << stats.err;
    // The keys are matched as text, so the space after the colon counts too: a JSON writer with
    // another layout would fail here with the same figures.
    for (const char* key :
         {"\"samples\": 300", "\"mean_kinetic_temperature\"", "\"minutes_above_high\"", "\"unit\": \"C\""})
        EXPECT_NE(stats.out.find(key), std::string::npos) << key;
    // Without --json this is the readable form of the statistics, where a voltage has its unit but
    // no mean kinetic temperature.
    const auto volts = Ctl({"--image", KT43X_DEFAULT_KT431, "stats", "--channel", "adc1"});
    ASSERT_EQ(volts.exit_code, 0) << volts.err;
    EXPECT_EQ(volts.out.find("MKT"), std::string::npos) << "no MKT for volts";
    EXPECT_NE(volts.out.find(" V at "), std::string::npos);
}

// Stop Mission clears the recorder's alarm flags; the statistics still say
// the mission alarmed when its samples went beyond a threshold.
TEST(CtlDatalog, StatisticsReadTheAlarmsOfAStoppedMission) {
    // One mission under two pairs of thresholds, with the wording expected in the readable output
    // and in the JSON.
    struct Case {
        const char* name;
        std::uint8_t low, high;  // threshold codes
        const char *line, *highJson, *lowJson;
    };
    const Case cases[] = {
        {"both crossed", 0, 0, "Alarm Hi / Lo: Set / Set", "\"high_alarm\": true", "\"low_alarm\": true"},
        {"none reached", 0x00, 0xFF, "Alarm Hi / Lo: Clear / Clear", "\"high_alarm\": false",
         "\"low_alarm\": false"},
    };
    // Loaded once and changed in place by the cases, so what one case writes is still there for
    // the next.
    DeviceMemoryImage image;
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT430, image), 0);
    // Points into the image at the first byte of the register page, page number times page size.
    // Writes through it land in the bytes that save_image_file stores below.
    std::uint8_t* r = image.data() + page::kRegisters * kPageSize;
    test::TempFolder folder;
    const std::string path = (folder.path / "stopped.img").string();
    for (const Case& c : cases) {
        // Clears the two alarm bits and keeps the others of the status byte. An expected "Set" can
        // then not come from the flags and must come from the samples. The cast is there because ~
        // works on an int.
        r[reg::kStatus] &= static_cast<std::uint8_t>(~(status::kHighAlarm | status::kLowAlarm));
        // A high code of 0 means: leave the image's own thresholds, which its samples crossed.
        // That case has to come first, since the other one overwrites both thresholds with 0x00
        // and 0xFF, the widest range a byte can give, and nothing puts them back.
        if (c.high) {
            r[reg::kLowThreshold] = c.low;
            r[reg::kHighThreshold] = c.high;
        }
        ASSERT_EQ(save_image_file(path, image), 0);
        const auto lines = Ctl({"--image", path, "stats", "--unit", "C"});
        ASSERT_EQ(lines.exit_code, 0) << c.name << ": " << lines.err;
        EXPECT_NE(lines.out.find(c.line), std::string::npos) << c.name << ": " << lines.out;
        const auto json = Ctl({"--image", path, "stats", "--json"});
        EXPECT_NE(json.out.find(c.highJson), std::string::npos) << c.name << ": " << json.out;
        EXPECT_NE(json.out.find(c.lowJson), std::string::npos) << c.name << ": " << json.out;
    }
}

// The reports of every log read the same of a stopped mission that alarmed.
TEST(CtlDatalog, ReportsReadTheAlarmsOfAStoppedMission) {
    DeviceMemoryImage image;
    ASSERT_EQ(load_image_file(KT43X_DEFAULT_KT430, image), 0);
    // The same clearing of both flags as in the statistics test, here by the byte's index in the
    // whole image.
    image[page::kRegisters * kPageSize + reg::kStatus] &=
        static_cast<std::uint8_t>(~(status::kHighAlarm | status::kLowAlarm));
    test::TempFolder folder;
    const std::string path = (folder.path / "stopped.img").string();
    const std::string pdf = (folder.path / "r.pdf").string();
    ASSERT_EQ(save_image_file(path, image), 0);
    for (const char* kind : {"datalog", "histogram", "alarms"}) {
        // The three kinds write to the same PDF. The exit code is asserted before the text is
        // read, because after a failed report the PDF of the kind before would still be there to
        // be read.
        const auto printed = Ctl({"--image", path, "report", kind, "-o", pdf});
        ASSERT_EQ(printed.exit_code, 0) << kind << ": " << printed.err;
        // The "-" makes pdftotext print to standard output, where the text can be searched.
        const auto text = run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
        EXPECT_NE(text.find("Alarm Hi / Lo: Set / Set"), std::string::npos) << kind << ": " << text;
    }
}

TEST(CtlDatalog, RefusalsSayWhyAndWriteNothing) {
    test::TempFolder folder;
    // All cases name this one file and nothing removes it, so a refusal that did create it would
    // fail the cases after it as well.
    const std::string file = (folder.path / "Datalog.txt").string();
    struct Case {
        std::vector<std::string> args;
        // The whole of standard error, line end included: it is compared for equality, so an extra
        // warning fails too.
        std::string said;
    };
    // The refusals have different grounds: a recorder without data, an option for the other model,
    // a channel the mission did not sample, a HACCP key that does not exist and an unknown kind of
    // export. "colour=red" has the KEY=TEXT form and is refused for its key, which is why the
    // message lists the keys.
    const Case cases[] = {
        {{"--builtin", "export", "datalog", "-o", file}, "kt43xctl: No Data to Save.\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "datalog", "--channel", "adc1", "-o", file},
         "kt43xctl: --channel is for a KT431; this recorder is a KT430\n"},
        {{"--image", KT43X_DEFAULT_KT431, "export", "datalog", "--channel", "adc3", "-o", file},
         "kt43xctl: the recorder did not sample adc3 in its last mission\n"},
        {{"--image", KT43X_DEFAULT_KT430, "report", "datalog", "--haccp", "colour=red", "-o", file},
         "kt43xctl: --haccp takes KEY=TEXT, not colour=red; HACCP field as KEY=TEXT; keys: name (Name of "
         "processor or importer) location (Location of processor or importer) product (Description of "
         "product) "
         "code (Production Code) notes (Corrective action or notes)\n"},
        {{"--image", KT43X_DEFAULT_KT430, "export", "history", "-o", file},
         "kt43xctl: unknown export history: the exports are datalog, histogram, alarms, mission or epcis\n"},
    };
    for (const auto& c : cases) {
        const auto r = Ctl(c.args);
        EXPECT_NE(r.exit_code, 0) << c.said;
        EXPECT_EQ(r.err, c.said);
        EXPECT_FALSE(std::filesystem::exists(file)) << c.said;
    }
}

TEST(CtlDatalog, ReportPrintsThePdfWithHaccpFieldsAndTabulatedRows) {
    test::TempFolder folder;
    const std::string pdf = (folder.path / "report.pdf").string();
    // --haccp is repeated, once for a field. The short keys name and notes come out in the PDF
    // under their long labels, which the list below looks for.
    const auto r = Ctl({"--image", KT43X_DEFAULT_KT430, "report", "datalog", "--haccp", "name=Acme Dairy",
                        "--haccp", "notes=Cooled again", "--tabulated", "-o", pdf});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::string text = run_command({KT43X_PDFTOTEXT, pdf, "-"}).out;
    for (const char* expected :
         {"*** Device Temperature DataLog ***", "Number of Mission Samples: 300",
          "Name of processor or importer: Acme Dairy", "Corrective action or notes: Cooled again",
          "Tabulated Temperature Data:", "000300", "Page 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("Cursor Sample"), std::string::npos) << "no cursor from the tool";

    const std::string bare = (folder.path / "bare.pdf").string();
    // The exit code is asserted first because the check after it looks for a missing heading, and
    // a PDF that was not written would have none either.
    ASSERT_EQ(Ctl({"--image", KT43X_DEFAULT_KT430, "report", "datalog", "--no-status", "-o", bare}).exit_code,
              0);
    EXPECT_EQ(run_command({KT43X_PDFTOTEXT, bare, "-"}).out.find("Device Status Information:"),
              std::string::npos);
}

TEST(CtlDatalog, OverTheSerialLinkTheExportEqualsTheImages) {
    for (const char* image : {KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431}) {
        emu::test::EmuProcess emulator({KT43X_EMU, "--image", image, "--speed", "0", "--baud", "0"});
        // The emulator prints the name of its port as its first line, so reading it both gives the
        // port and waits until there is one. An empty line ends the test before the tool is run on
        // no port.
        const std::string port = emulator.first_line();
        ASSERT_FALSE(port.empty());
        const auto served = Ctl({"--port", port, "export", "datalog", "-o", "-"});
        ASSERT_EQ(served.exit_code, 0) << served.err;
        // The image's own export is the reference, so the whole text has to agree, header
        // included.
        EXPECT_EQ(served.out, Ctl({"--image", image, "export", "datalog", "-o", "-"}).out) << image;
    }
}

// The pages the emulator's log says it was asked for ("kt43x-emu: read 0800").
std::vector<int> PagesAsked(const std::string& log) {
    // The prefix "kt43x-emu: read " is 16 characters long, so substr(16) starts at the hexadecimal
    // address: "0800" is byte 2048, and divided by the page size it gives the page. Other log
    // lines are passed over; order and repeats are kept.
    std::vector<int> pages;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("kt43x-emu: read "))
            pages.push_back(std::stoi(line.substr(16), nullptr, 16) / static_cast<int>(kPageSize));
    return pages;
}

TEST(CtlDatalog, ReadsTheHeldPagesAndExportsAsAFullRead) {
    using namespace test::held_pages;
    test::TempFolder folder;
    const std::string image = (folder.path / "mission.img").string();
    const std::string log = (folder.path / "frames.log").string();
    for (const HeldCase& c : HeldCases({0, 2})) {
        const std::string& name = c.name;
        ASSERT_EQ(save_image_file(image, c.image), 0);
        // The mission decoded from the complete image is the reference for both exports below.
        const kt43x::Mission full = FullRead(c.image, c.layout.model);
        // The text over the line, from the emulator whose frame log the shell sends to a file;
        // CSV from the image.
        test::CommandResult text, csv;
        {
            // After -c and the script, sh numbers the arguments from $0: the emulator, the image,
            // the log. exec puts the emulator in the shell's place, so "quit" and the wait reach
            // the emulator itself. The redirection empties the log on each start, which keeps one
            // case's reads out of the next.
            emu::test::EmuProcess emulator(
                {"/bin/sh", "-c", "exec \"$0\" --image \"$1\" --speed 0 --baud 0 --verbose 2>\"$2\"",
                 KT43X_EMU, image, log});
            const std::string port = emulator.first_line();
            ASSERT_FALSE(port.empty()) << name;
            text = Ctl({"--port", port, "--settle", "0", "export", "datalog", "-o", "-"});
            // The emulator has to end before the log is read below, or its last lines could still
            // be missing.
            emulator.say("quit");
            emulator.wait();
        }
        // This export reads the image directly, so it adds nothing to the emulator's log.
        csv = Ctl({"--image", image, "export", "datalog", "--format", "csv", "-o", "-"});
        for (const auto& [r, expected] : {std::pair{text, datalog::export_lines(full, {})},
                                          std::pair{csv, datalog::csv_lines(full, {})}}) {
            // No expected lines means a case without samples, where the tool has to refuse instead
            // of writing an empty export.
            if (expected.empty()) {
                EXPECT_NE(r.exit_code, 0) << name;
                EXPECT_EQ(r.err, "kt43xctl: No Data to Save.\n") << name;
            } else {
                EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
                EXPECT_EQ(Lines(r.out), expected) << name;
            }
        }
        std::ifstream in(log);
        std::stringstream frames;
        frames << in.rdbuf();
        // Compares the pages asked for, not just the result: a tool that read too much would
        // export the right text and still fail here.
        EXPECT_EQ(PagesAsked(frames.str()), PagesRead(true, c.logPages)) << name;
    }
}

}  // namespace
}  // namespace kt43x
