/*
 * Checks the sources of sample values that parse_profile builds from a text, and the rounding of
 * measured values into register codes. The first tests ask a parsed profile for its value at given
 * seconds, and cover constant, ramp, sine and file profiles. The refusal tests go through one
 * helper that turns the exception into its message, so the exact wording is part of what is
 * checked. Tests that need files make them in a temporary folder of their own.
 */
#include "emulator/sample_profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "support/bounded_call.h"
#include "support/temp_folder.h"

namespace kt43x::emu {
namespace {

TEST(SampleProfile, ParsedProfilesGiveTheirValues) {
    struct Case {
        const char* text;
        double seconds;
        double value;
    };
    // Ramps are start, end and change per hour: 5400 s is 1.5 hours, so 20 falling by 10 an hour
    // gives 5. Sines are middle, swing, period in minutes and noise: with 60 minutes, 2700 s is
    // three quarters of a period, the lowest point, 5 - 2 = 3.
    const Case cases[] = {
        {"constant:23.5", 1e6, 23.5},  {"ramp:0:10:2", 0, 0.0},
        {"ramp:0:10:2", 3600, 2.0},    {"ramp:0:10:2", 36000, 10.0},  // holds at the end
        {"ramp:20:-5:-10", 5400, 5.0},  // downwards; the sign of the rate does not matter
        {"ramp:20:-5:10", 1e5, -5.0},  {"sine:5:2:60:0", 0, 5.0},
        {"sine:5:2:60:0", 900, 7.0},  // a quarter period
        {"sine:5:2:60:0", 2700, 3.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(parse_profile(c.text, 1)->value_at(c.seconds), c.value, 1e-9) << c.text;
}

TEST(SampleProfile, BadProfilesAreRefused) {
    // Besides missing, extra and unreadable numbers, this covers a sine with a period of zero and
    // one with negative noise.
    for (const char* text :
         {"", "constant", "constant:", "constant:abc", "constant:1:2", "ramp:1:2", "sine:1:2:0:0",
          "sine:1:2:3:-1", "square:1", "file:", "file:/nonexistent/values.txt"})
        EXPECT_THROW(parse_profile(text, 1), std::invalid_argument) << text;
}

TEST(SampleProfile, NoiseStaysInBoundsAndFollowsTheSeed) {
    // A swing of zero leaves a flat 10, so all movement seen here is the noise, at most 0.5 either
    // way.
    auto a = parse_profile("sine:10:0:60:0.5", 7);
    auto b = parse_profile("sine:10:0:60:0.5", 7);
    auto c = parse_profile("sine:10:0:60:0.5", 8);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const double va = a->value_at(i), vc = c->value_at(i);
        EXPECT_EQ(va, b->value_at(i));
        EXPECT_GE(va, 9.5);
        EXPECT_LE(va, 10.5);
        // One differing value in the 200 is enough; two seeds may agree now and then by chance.
        differs = differs || va != vc;
    }
    EXPECT_TRUE(differs);
}

TEST(SampleProfile, FileValuesStepAndRepeat) {
    kt43x::test::TempFolder folder;
    const auto path = (folder.path / "values.txt").string();
    // The comment and the blank line must not count as values, and the spaces and the carriage
    // return around -17.0 must be ignored. Three values remain.
    std::ofstream(path) << "# cold room\n-18.5\n\n  -17.0 \r\n-16\n";
    auto every_minute = parse_profile("file:" + path, 1);
    auto every_ten = parse_profile("file:" + path + ":10", 1);
    struct Case {
        SampleProfile* profile;
        double seconds, value;
    };
    // Each value holds for its whole step, one minute unless the text ends in another number of
    // minutes. At 150 s the third value applies, and at 180 s the list starts again. With
    // ten-minute steps the second value begins at 600 s, not at 599.
    const Case cases[] = {{every_minute.get(), 0, -18.5},   {every_minute.get(), 59, -18.5},
                          {every_minute.get(), 60, -17.0},  {every_minute.get(), 150, -16.0},
                          {every_minute.get(), 180, -18.5}, {every_ten.get(), 599, -18.5},
                          {every_ten.get(), 600, -17.0}};
    for (const auto& c : cases) EXPECT_EQ(c.profile->value_at(c.seconds), c.value) << c.seconds;

    const auto empty = (folder.path / "empty.txt").string();
    std::ofstream(empty) << "# nothing\n";
    EXPECT_THROW(parse_profile("file:" + empty, 1), std::invalid_argument);
}

// The reason parse_profile gives, or "" when it takes the profile.
std::string refusal(const std::string& text) {
    // Any other type of exception passes through and fails the calling test.
    try {
        parse_profile(text, 1);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST(SampleProfile, ProfileFilesThatAreNotRegularAreRefusedBeforeReading) {
    kt43x::test::TempFolder folder;
    const std::string fifo = (folder.path / "values.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each of these would go wrong if simply opened and read: the FIFO waits for a writer,
    // /dev/zero never ends, and a folder has no lines.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.path.string()}) {
        std::string why;
        // A reader waiting for a FIFO's writer is set free by one that opens and closes it.
        const bool returned = kt43x::test::returns_without_blocking(
            [&] { why = refusal("file:" + path); },
            [&] {
                // With O_NONBLOCK this open fails at once when nobody is reading the FIFO, so the
                // release itself cannot hang.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            });
        EXPECT_TRUE(returned) << path;
        EXPECT_EQ(why, "cannot read profile file '" + path + "': not a regular file");
    }
}

TEST(SampleProfile, FileContentInAMessageIsEscapedAndCutShort) {
    kt43x::test::TempFolder folder;
    struct Case {
        std::string content;
        std::string shown;  // the bad number as the message quotes it
    };
    // The length 9 is given because the content holds zero bytes, at which a plain C string would
    // end. Literals are split after some hex escapes because the next character, such as the E of
    // ELF, would otherwise be taken as another hex digit.
    const Case cases[] = {
        {std::string("\x7F"
                     "ELF\x02\x01\0\0\n",
                     9),
         "\\x7FELF\\x02\\x01\\x00\\x00"},
        {"12.5\r\n1\x1B[2J\n", "1\\x1B[2J"},  // a terminal control sequence
        {"\xFF\xFE"
         "5\n",
         "\\xFF\\xFE"
         "5"},
        {"back\\slash\n", "back\\\\slash"},
        // A line longer than any number: the first 40 bytes, and no more is read.
        {std::string(1 << 20, '7'), std::string(40, '7') + "..."},
        {std::string(300, ' ') + "5\n", std::string(40, ' ') + "..."},
    };
    const std::string path = (folder.path / "values.txt").string();
    for (const auto& c : cases) {
        // Binary keeps the bytes as listed, and truncation stops a longer earlier case from
        // leaving its tail behind.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        const std::string why = refusal("file:" + path);
        EXPECT_EQ(why, "bad number '" + c.shown + "' in profile '" + path + "'");
        // Only 0x20 to 0x7E may appear. The cast matters where char is signed, since 0xFF would
        // otherwise compare as -1.
        EXPECT_TRUE(std::none_of(why.begin(), why.end(), [](char ch) {
            const auto b = static_cast<unsigned char>(ch);
            return b < 0x20 || b == 0x7F || b >= 0x80;
        })) << c.shown;
    }
    // A long comment line is still a comment.
    std::ofstream(path, std::ios::trunc) << "#" << std::string(1000, 'c') << "\n4.5\n";
    // The 40-byte limit on a number must not stop the reader from skipping the whole comment and
    // finding the value after it.
    EXPECT_EQ(parse_profile("file:" + path, 1)->value_at(0), 4.5);
}

TEST(SampleProfile, TheProfileTextInAMessageIsEscaped) {
    // The message quotes the text twice, as the number and as the whole profile, and both must be
    // escaped.
    EXPECT_EQ(refusal("constant:\x1B]0;x\a"),
              "bad number '\\x1B]0;x\\x07' in profile 'constant:\\x1B]0;x\\x07'");
    EXPECT_EQ(refusal("square\n:1"),
              "unknown profile 'square\\x0A:1' (constant, ramp, sine or file expected)");
}

TEST(SampleProfile, MeasuredValuesRoundAndSaturate) {
    struct Case {
        double celsius;
        std::uint8_t code;
    };
    // Codes count half degrees up from -40 and round to the nearest: 23.24 gives 126.48, so 126
    // (0x7E), while 23.26 gives 126.52, so 127. Values outside -40 to 87.5 stick at 0 or 255.
    for (const Case& c : {Case{23.0, 0x7E}, Case{23.24, 0x7E}, Case{23.26, 0x7F}, Case{-40.0, 0},
                          Case{-60.0, 0}, Case{87.5, 255}, Case{120.0, 255}, Case{-0.3, 79}})
        EXPECT_EQ(measured_temperature_code(c.celsius), c.code) << c.celsius;
    struct Volts {
        double volts;
        std::uint8_t value;
    };
    // One step is 0.008 V: 0.011 V is 1.375 steps and gives 1, while 0.013 V is 1.625 steps and
    // gives 2.
    for (const Volts& v : {Volts{0.0, 0}, Volts{-1.0, 0}, Volts{1.0, 125}, Volts{0.011, 1}, Volts{0.013, 2},
                           Volts{2.04, 255}, Volts{5.0, 255}})
        EXPECT_EQ(measured_analog_value(v.volts), v.value) << v.volts;
}

}  // namespace
}  // namespace kt43x::emu
