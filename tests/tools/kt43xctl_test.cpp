// kt43xctl as a script would use it: the real binary, its output and exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "link/image_file.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using test::run_command;

// Runs the built kt43xctl on memory images and compares its standard output, error text and exit
// code. Tests take a fixture image, change it where needed, write it into the fixture's temporary
// folder with image_path(), and pass that path to ctl(), which puts the program name in front.
// Nothing here opens a recorder: commands that would write are followed only as far as their
// refusal. Each test has its own folder, so files do not carry over between tests.
struct Ctl : ::testing::Test {
    test::TempFolder folder;
    // The default name is reused, so a second call without a name overwrites the first image.
    // Tests that need two images at once must name them.
    std::string image_path(const DeviceMemoryImage& image, const std::string& name = "x.img") {
        const auto path = (folder.path / name).string();
        EXPECT_EQ(save_image_file(path, image), 0);
        return path;
    }
    static test::CommandResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), KT43XCTL);
        return run_command(args);
    }
};

TEST_F(Ctl, InfoJsonOfAKT430Mission) {
    const auto r = ctl({"--image", image_path(test::kt430_mission_image()), "info", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const std::vector<std::string> keys = {"model",
                                           "clock",
                                           "day_of_week",
                                           "temperature",
                                           "low_threshold",
                                           "high_threshold",
                                           "sample_rate",
                                           "sample_delay",
                                           "control",
                                           "status",
                                           "mission_in_progress",
                                           "memory_cleared",
                                           "rollover_enabled",
                                           "start_enable",
                                           "high_alarm",
                                           "low_alarm",
                                           "mission_start",
                                           "mission_samples",
                                           "device_samples",
                                           "serial",
                                           "user_memory"};
    const std::vector<std::string> alarm_keys = {"alarm_time", "alarm_weekday", "alarm_mode"};
    // The exact size together with the two loops below makes this a closed list: 21 + 3 = 24 keys,
    // so an added key fails as well as a missing one.
    ASSERT_EQ(j.size(), keys.size() + alarm_keys.size());
    for (const auto& k : keys) EXPECT_TRUE(j.contains(k)) << k;
    for (const auto& k : alarm_keys) EXPECT_TRUE(j.contains(k)) << k;
    EXPECT_EQ(j["model"], "KT430");
    EXPECT_EQ(j["clock"], "2026-03-15 14:05:09");
    // 2026-03-15 is a Sunday, so the count of weekdays starts there with 0.
    EXPECT_EQ(j["day_of_week"], 0);
    EXPECT_EQ(j["alarm_time"], "12:45:30");
    EXPECT_EQ(j["alarm_weekday"], "Wednesday");
    EXPECT_EQ(j["alarm_mode"], "Alarm When Min,Sec Match");
    // The Fahrenheit figure follows from the Celsius one: 23.0 * 9 / 5 + 32 = 73.4.
    EXPECT_EQ(j["temperature"], "23.0C / 73.4F");
    EXPECT_EQ(j["low_threshold"], "10.0C / 50.0F");
    EXPECT_EQ(j["high_threshold"], "30.0C / 86.0F");
    EXPECT_EQ(j["sample_rate"], 10);
    EXPECT_EQ(j["sample_delay"], 300);
    EXPECT_EQ(j["control"], 0x18);
    EXPECT_EQ(j["status"], 0x22);
    EXPECT_EQ(j["mission_in_progress"], true);
    EXPECT_EQ(j["memory_cleared"], false);
    EXPECT_EQ(j["rollover_enabled"], true);
    EXPECT_EQ(j["start_enable"], true);
    EXPECT_EQ(j["high_alarm"], true);
    EXPECT_EQ(j["low_alarm"], false);
    EXPECT_EQ(j["mission_start"], "03/14/2026 09:30:00am");
    EXPECT_EQ(j["mission_samples"], 123);
    EXPECT_EQ(j["device_samples"], 4567);
    // Each byte is followed by a space, the last one too; the trailing space is part of the
    // expected output.
    EXPECT_EQ(j["serial"], "01 02 0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(j["user_memory"], "Cold chain A7");
}

TEST_F(Ctl, InfoOfAKT431AddsAnalogChannels) {
    const auto r = ctl({"--image", image_path(test::kt431_mission_image()), "info", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["model"], "KT431");
    ASSERT_EQ(j["analog_readings"].size(), 3u);
    EXPECT_DOUBLE_EQ(j["analog_readings"][0].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(j["analog_readings"][1].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(j["analog_readings"][2].get<double>(), 0.0);
    EXPECT_EQ(j["channel_enable"], 0x70);

    // The text form is checked apart from the JSON because it formats values itself, here a
    // voltage with three decimals and its unit.
    const auto text = ctl({"--image", image_path(test::kt431_mission_image()), "info"});
    ASSERT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("model: KT431\n"), std::string::npos);
    EXPECT_NE(text.out.find("channel_1_low_threshold: 0.400 V\n"), std::string::npos);
    EXPECT_NE(text.out.find("serial: 01 02 0A 0B 0C 0D 0E 0F \n"), std::string::npos);
}

TEST_F(Ctl, BuiltinImageInfoAndRawRead) {
    const auto info = ctl({"--builtin", "info", "--json"});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    EXPECT_EQ(j["high_threshold"], "85.0C / 185.0F");
    // With no mission start to show, the stamp keeps its layout and has dashes in place of the
    // digits.
    EXPECT_EQ(j["mission_start"], "--/--/-- --:--:----");

    const auto raw = ctl({"--builtin", "raw-read", "0"});
    ASSERT_EQ(raw.exit_code, 0) << raw.err;
    // There are 34 bytes: the page's 32 and then the two that end the answer, which read-pages
    // does not print.
    EXPECT_EQ(
        raw.out,
        "00 00 00 01 01 01 00 00 00 00 00 00 FA 00 80 00 00 7E 00 00 80 00 00 00 00 00 00 00 00 00 00 00 "
        "DB 04\n");
}

TEST_F(Ctl, ReadPagesPrintsEachPageOfTheImage) {
    const auto image = test::patterned_image();
    // Both ends of the range are included, and 191 is the last page: 191 * 32 + 31 = 6143, the
    // final byte of the image.
    const auto r = ctl({"--image", image_path(image), "read-pages", "189", "191"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string expected;
    for (int p = 189; p <= 191; ++p) {
        for (int i = 0; i < 32; ++i) {
            char hex[4];
            // Only bytes after the first get a leading space, so a line has no space at its end.
            // The buffer holds a space, two digits and the terminator.
            std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", image[p * 32 + i]);
            expected += hex;
        }
        expected += "\n";
    }
    EXPECT_EQ(r.out, expected);
}

TEST_F(Ctl, DumpOfAnImageReproducesItByteForByte) {
    const auto source = image_path(test::kt431_mission_image(), "source.img");
    const auto target = (folder.path / "datadump.hex").string();
    const auto r = ctl({"--image", source, "dump", target});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, target + " Saved.\n");
    // Pages read, out of all 192: the progress line ends at 192/192.
    EXPECT_EQ(r.err.substr(r.err.rfind('\r') + 1), "[" + std::string(40, '#') + "] 192/192\n");
    // Looks through the earlier redraws too, which the comparison of the last one does not cover.
    EXPECT_EQ(r.err.find("/190"), std::string::npos) << r.err;
    DeviceMemoryImage dumped{};
    ASSERT_EQ(load_image_file(target, dumped), 0);
    EXPECT_EQ(dumped, test::kt431_mission_image());

    // The subfolder does not exist, so the target cannot be created. Standard output must stay
    // empty, so that a script never sees a Saved line for a dump that failed.
    const auto unwritable = ctl({"--image", source, "dump", (folder.path / "no" / "x.hex").string()});
    EXPECT_NE(unwritable.exit_code, 0);
    EXPECT_TRUE(unwritable.out.empty());
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

TEST_F(Ctl, BadArgumentsAndFilesGiveOneLineAndNonZeroExit) {
    // Writes a file of n zero bytes. A full image is 192 * 32 = 6144 bytes, so 6143 and 6145 miss
    // it by one on either side.
    auto sized = [&](std::size_t n) {
        const auto path = (folder.path / ("f" + std::to_string(n))).string();
        std::ofstream(path, std::ios::binary) << std::string(n, '\0');
        return path;
    };
    // Each entry should fail for one reason only. The file given along with --builtin has the
    // right size, for instance, so the refusal must come from naming two sources. Page 192 is one
    // past the last, and the range 5 to 2 runs backwards.
    const std::vector<std::vector<std::string>> cases = {
        {"--image", sized(6143), "info"},
        {"--image", sized(6145), "info"},
        {"--image", (folder.path / "missing.img").string(), "info"},
        {"info"},
        {"--builtin", "--image", sized(6144), "info"},
        {"--builtin"},
        {"--builtin", "read-pages", "5", "2"},
        {"--builtin", "read-pages", "0", "192"},
        {"--builtin", "raw-read", "x"},
        {"--builtin", "frobnicate"},
        {"--port", "", "info"},
        {"--builtin", "set-adc-thresholds"},
    };
    for (const auto& args : cases) {
        const auto r = ctl(args);
        EXPECT_NE(r.exit_code, 0) << args.back();
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Must stop the test here: for an empty text, size() - 1 wraps to npos, which is also what
        // find returns, and the next check would pass.
        ASSERT_FALSE(r.err.empty());
        // The first newline is also the last character, so the message is exactly one finished
        // line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST_F(Ctl, EmptyPortAndUnknownCommandAreNamedInTheError) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // The unknown command stands once after the option and once before it, with the same message
    // expected, so the order of the arguments must not matter. The full list of commands is
    // spelled out, so adding a command means changing these texts.
    const std::vector<Case> cases = {
        {{"--port", "", "info"},
         "kt43xctl: --port needs a port: COM1, COM2 or a device path, not an empty name\n"},
        {{"--builtin", "frobnicate"},
         "kt43xctl: unknown command frobnicate: the commands are info, read-pages, raw-read, dump, set-clock, "
         "set-alarm, usermem, set-adc-thresholds, start-mission, stop-mission, clear-memory, export, report, "
         "stats, compare, archive, audit or sign\n"},
        {{"frobnicate", "--builtin"},
         "kt43xctl: unknown command frobnicate: the commands are info, read-pages, raw-read, dump, set-clock, "
         "set-alarm, usermem, set-adc-thresholds, start-mission, stop-mission, clear-memory, export, report, "
         "stats, compare, archive, audit or sign\n"},
        {{"--builtin"},
         "kt43xctl: a command is required: info, read-pages, raw-read, dump, set-clock, set-alarm, usermem, "
         "set-adc-thresholds, start-mission, stop-mission, clear-memory, export, report, stats, compare, "
         "archive, audit or sign\n"},
    };
    for (const auto& c : cases) {
        const auto r = ctl(c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, c.said);
    }
}

TEST_F(Ctl, SetAdcThresholdsTakesSixVoltagesAndARecorderOnAPort) {
    const std::string bad =
        "kt43xctl: the thresholds are six voltages L1:H1:L2:H2:L3:H3 from 0 to 2.040 V, not ";
    struct Case {
        std::string volts, said;
    };
    // The rejected forms include some that C's strtod would accept: nan, a hexadecimal float, a
    // leading space, a plus sign and an exponent. Others have five or seven fields, an empty one,
    // a unit, or a value outside the range; 2.043 is refused, not rounded down to the limit. The
    // last two entries are valid, with 2.040 itself, equal low and high values, and the short
    // forms .5 and 1. all accepted, so they get as far as the refusal of the image.
    const std::vector<Case> cases = {
        {"0.4:1.6:0:2.04:0.5", bad + "\"0.4:1.6:0:2.04:0.5\"\n"},
        {"0.4:1.6:0:2.04:0.5:1.5:1", bad + "\"0.4:1.6:0:2.04:0.5:1.5:1\"\n"},
        {"0.4:1.6::2.04:0.5:1.5", bad + "\"0.4:1.6::2.04:0.5:1.5\"\n"},
        {"0.4:1.6:0:2.05:0.5:1.5", bad + "\"0.4:1.6:0:2.05:0.5:1.5\"\n"},
        {"-0.1:1.6:0:2:0.5:1.5", bad + "\"-0.1:1.6:0:2:0.5:1.5\"\n"},
        {"0.4:1.6V:0:2:0.5:1.5", bad + "\"0.4:1.6V:0:2:0.5:1.5\"\n"},
        {"nan:1:1:1:1:1", bad + "\"nan:1:1:1:1:1\"\n"},
        {"0.4:1.6:0:2.043:0.5:1.5", bad + "\"0.4:1.6:0:2.043:0.5:1.5\"\n"},
        {"0.4:0x1p0:0:2:0.5:1.5", bad + "\"0.4:0x1p0:0:2:0.5:1.5\"\n"},
        {"0.4: 1.6:0:2:0.5:1.5", bad + "\"0.4: 1.6:0:2:0.5:1.5\"\n"},
        {"0.4:1.6:0:2:+0.5:1.5", bad + "\"0.4:1.6:0:2:+0.5:1.5\"\n"},
        {"0.4:1.6:0:2:0.5:1.5e0", bad + "\"0.4:1.6:0:2:0.5:1.5e0\"\n"},
        {"0.4:1.6:0:2:1.6:1.5",
         "kt43xctl: channel 3: the low threshold 1.6 V is above the high threshold 1.5 V\n"},
        {".5:2.040:0:0:0.5:1.",
         "kt43xctl: set-adc-thresholds needs a recorder on --port: an image takes no writes\n"},
        {"0.4:1.6:0:2.04:0.5:1.5",
         "kt43xctl: set-adc-thresholds needs a recorder on --port: an image takes no writes\n"},
    };
    for (const auto& c : cases) {
        // The voltages are judged before the missing port, so an image is enough to reach each
        // message about them.
        const auto r =
            ctl({"--image", image_path(test::kt431_mission_image()), "set-adc-thresholds", c.volts});
        EXPECT_EQ(r.exit_code, 1) << c.volts;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, c.said);
    }
}

// Bytes that are no UTF-8, and a line break that would forge a field.
TEST_F(Ctl, InfoOfAnyUserMemoryBytes) {
    auto image = test::kt430_mission_image();
    const std::string user = "Caf\xe9\x80\nmodel: KT431";
    // These 18 bytes cover the 13 of the fixture's own text, so nothing of it is left behind them.
    std::copy(user.begin(), user.end(), image.begin() + page::kUserMemory * kPageSize);
    const auto path = image_path(image);

    const auto json = ctl({"--image", path, "info", "--json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    // Each byte is taken as the code point of the same number and written as UTF-8: E9 becomes C3
    // A9 and 80 becomes C2 80. The line break survives, because JSON escapes it within the string.
    EXPECT_EQ(nlohmann::json::parse(json.out)["user_memory"], "Caf\xc3\xa9\xc2\x80\nmodel: KT431");

    const auto text = ctl({"--image", path, "info"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // The text form prints the letter but escapes the control characters 80 and 0A, which keeps
    // the field on one line.
    EXPECT_NE(text.out.find("\nuser_memory: Caf\xc3\xa9\\x80\\x0Amodel: KT431\n"), std::string::npos)
        << text.out;
    // A raw line break would have produced this line, and a script reading line by line would take
    // the KT430 for a KT431.
    EXPECT_EQ(text.out.find("\nmodel: KT431"), std::string::npos) << text.out;
}

TEST_F(Ctl, UsermemReadsTheImageAndRefusesToWriteIt) {
    const auto path = image_path(test::kt430_mission_image());
    const auto text = ctl({"--image", path, "usermem", "read"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // The text ends before the zero bytes that fill the rest of the page.
    EXPECT_EQ(text.out, "Cold chain A7\n");
    const auto hex = ctl({"--image", path, "usermem", "read", "--hex"});
    ASSERT_EQ(hex.exit_code, 0) << hex.err;
    std::string zeros;
    // The hex form shows the whole page, padding included: 13 characters and 19 zeros make 32
    // bytes.
    for (int i = 0; i < 19; ++i) zeros += " 00";
    EXPECT_EQ(hex.out, "43 6F 6C 64 20 63 68 61 69 6E 20 41 37" + zeros + "\n");
    const auto write = ctl({"--image", path, "usermem", "write", "Freezer 2"});
    EXPECT_NE(write.exit_code, 0);
    EXPECT_EQ(write.err, "kt43xctl: a memory image takes no writes: usermem write needs --port\n");
    // Without read or write the command is refused with its usage instead of falling back to
    // reading.
    const auto none = ctl({"--image", path, "usermem"});
    EXPECT_NE(none.exit_code, 0);
    EXPECT_NE(none.err.find("read [--hex] or write TEXT"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace kt43x
