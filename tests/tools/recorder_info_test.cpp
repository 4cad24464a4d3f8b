// The decoded info of any memory, whatever bytes it holds: JSON that always
// serialises, text in which no byte can break or forge a line.
#include "tools/kt43xctl/recorder_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "link/utf8_text.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

using ctl::InfoPages;

// The image is one flat array, so page n starts at n * kPageSize. Only these four pages are
// copied, and a change elsewhere in the image does not reach the info.
InfoPages pages_of(const DeviceMemoryImage& image) {
    InfoPages p;
    std::copy_n(image.begin() + page::kRegisters * kPageSize, kPageSize, p.registers.begin());
    std::copy_n(image.begin() + page::kAnalog * kPageSize, kPageSize, p.analog.begin());
    std::copy_n(image.begin() + page::kUserMemory * kPageSize, kPageSize, p.user_memory.begin());
    std::copy_n(image.begin() + page::kSerial * kPageSize, kPageSize, p.serial.begin());
    return p;
}

// Starts from a valid mission so that only the user memory varies. Zeros follow a short text, a
// text as long as the page leaves no zero after it, and anything longer is cut.
InfoPages with_user_memory(const std::string& bytes) {
    InfoPages p = pages_of(test::kt430_mission_image());
    p.user_memory.fill(0);
    std::memcpy(p.user_memory.data(), bytes.data(), std::min(bytes.size(), kPageSize));
    return p;
}

// The newline at the end of the text adds no empty line, while an empty line in the middle counts
// as one.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The name must start the line and be followed by ": ", so low_alarm does not match
// channel_1_low_alarm. The first match wins; without one the test fails but goes on with an empty
// value.
std::string text_value(const std::string& text, const std::string& name) {
    for (const auto& line : lines_of(text))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    ADD_FAILURE() << "no line " << name;
    return {};
}

// UTF-8 of U+0000..U+00FF back to one byte each.
std::string latin1_of(const std::string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            // C2 leads U+0080 to U+00BF and C3 leads U+00C0 to U+00FF. Any other lead byte means a
            // character beyond one byte.
            EXPECT_TRUE((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) << "not Latin-1: " << utf8;
            // The lead's low two bits become the top of the byte: C3 A9 gives 0xC0 | 0x29 = 0xE9.
            // The index steps over the second byte here.
            bytes += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F));
        }
    }
    return bytes;
}

// Undoes the text form's escapes, \\ and \xNN, then decodes it like JSON.
std::string bytes_of_text(const std::string& text) {
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The doubled backslash is tried first and consumed whole. Otherwise the second backslash
        // of C:\\x41 would start an escape and give A instead of the text \x41.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            utf8 += "\\";
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int code = std::stoi(text.substr(i + 2, 2), nullptr, 16);
            // A code from 0x80 up is put back as two UTF-8 bytes, 9F as C2 9F, because latin1_of
            // below expects UTF-8 throughout.
            utf8 += code < 0x80 ? std::string(1, static_cast<char>(code))
                                : std::string{static_cast<char>(0xC0 | (code >> 6)),
                                              static_cast<char>(0x80 | (code & 0x3F))};
            // Together with the loop's own step this passes the four characters of \xNN.
            i += 3;
        } else {
            utf8 += text[i];
        }
    }
    return latin1_of(utf8);
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A byte that no terminal or line-reading script should see raw.
bool is_control(const std::string& s, std::size_t i) {
    // Without the cast, a byte above 0x7F is negative where char is signed and would count as
    // below 0x20.
    const auto c = static_cast<unsigned char>(s[i]);
    const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    // The controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8. The second byte must be looked
    // at, since C2 A0, the no-break space, is allowed.
    return c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F);
}

TEST(RecorderInfo, UserMemoryIsLatin1InJsonAndEscapedInText) {
    struct Case {
        std::string bytes, json, text;
    };
    // The second case would forge a model line if its newline came through raw. The one with
    // "hidden" gives its length, 4 + 1 + 6 = 11, because a plain literal would end at the zero
    // byte.
    const std::vector<Case> cases = {
        {"Cold chain A7", "Cold chain A7", "Cold chain A7"},
        {"A\nmodel: KT431", "A\nmodel: KT431", "A\\x0Amodel: KT431"},
        {"\r\t\x1b[2J", "\r\t\x1b[2J", "\\x0D\\x09\\x1B[2J"},
        {"\x7f\x80\x9f", "\x7f\xc2\x80\xc2\x9f", "\\x7F\\x80\\x9F"},
        {"Caf\xe9 \xa0\xff", "Caf\xc3\xa9 \xc2\xa0\xc3\xbf", "Caf\xc3\xa9 \xc2\xa0\xc3\xbf"},
        {"\xc0\xdf", "\xc3\x80\xc3\x9f", "\xc3\x80\xc3\x9f"},
        {"C:\\x41", "C:\\x41", "C:\\\\x41"},
        {"\xc3\x28 half", "\xc3\x83( half", "\xc3\x83( half"},
        {std::string(32, '\xff'), repeated("\xc3\xbf", 32), repeated("\xc3\xbf", 32)},
        {std::string("ends\0hidden", 11), "ends", "ends"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto p = with_user_memory(c.bytes);
        const auto dumped = ctl::info_json(p).dump();
        EXPECT_EQ(nlohmann::json::parse(dumped)["user_memory"], c.json) << dumped;
        const auto text = ctl::info_text(p);
        EXPECT_EQ(text_value(text, "user_memory"), c.text) << text;
        // The count is compared with that of a harmless text, so no user memory may add or remove
        // a line.
        EXPECT_EQ(lines_of(text).size(), lines_of(ctl::info_text(with_user_memory("x"))).size()) << text;
    }
}

TEST(RecorderInfo, TextToWriteIsLatin1OrRefused) {
    const struct {
        std::string utf8;
        // No value means refused, which is different from empty text: that converts to empty text.
        std::optional<std::string> latin1;
    } cases[] = {
        {"Freezer 2", "Freezer 2"},
        {"", ""},
        {"Caf\xc3\xa9 \xc2\xa0\xc3\xbf\xc2\x80", "Caf\xe9 \xa0\xff\x80"},
        {"20\xe2\x82\xac", std::nullopt},  // the euro sign has no Latin-1 byte
        {"\xe9", std::nullopt},            // Latin-1 already, not UTF-8
        {"\xc3", std::nullopt},            // cut short
        {"\xc3\x28", std::nullopt},
        {"\xc1\xa9", std::nullopt},  // an overlong form of ")"
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_latin1(c.utf8), c.latin1) << c.utf8;
}

// Every field of every kind of memory: the JSON dumps, parses back with the
// user memory's bytes intact, and the text has one clean line per field.
TEST(RecorderInfo, RandomMemoriesGiveValidJsonAndCleanText) {
    // The fixed seed gives the same memories on each run with the same library, so the number in a
    // failure message can be found again.
    std::mt19937 random(20240521);
    std::uniform_int_distribution<int> byte(0, 255);
    std::bernoulli_distribution kt431(0.5);
    // These names and alarm_names only say what may appear. How many lines there must be follows
    // from the JSON's size below.
    const std::set<std::string> fixed_names = {"model",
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
                                               "user_memory",
                                               "clock_alarm",
                                               "channel_enable",
                                               "analog_alarms"};
    const std::set<std::string> alarm_names = {"alarm_time", "alarm_weekday", "alarm_mode"};
    for (int n = 0; n < 3000; ++n) {
        InfoPages p;
        for (auto* page : {&p.registers, &p.analog, &p.user_memory, &p.serial})
            for (auto& b : *page) b = static_cast<std::uint8_t>(byte(random));
        // Eleven random bytes are practically never all zero, so about half of the memories get
        // them cleared to reach that case too.
        if (!kt431(random)) std::fill_n(p.analog.begin(), 11, 0);
        std::string user;
        // The text ends at the first zero byte; what random bytes follow it must not show up in
        // the info.
        for (const std::uint8_t b : p.user_memory) {
            if (b == 0) break;
            user += static_cast<char>(b);
        }

        std::string dumped;
        // dump throws on a string that is not valid UTF-8, so user memory passed on as raw bytes
        // would fail here.
        ASSERT_NO_THROW(dumped = ctl::info_json(p).dump()) << "memory " << n;
        const auto j = nlohmann::json::parse(dumped);
        EXPECT_EQ(latin1_of(j["user_memory"].get<std::string>()), user) << "memory " << n;

        const auto text = ctl::info_text(p);
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(text.back(), '\n');
        // The last character is the newline checked just above. Newlines inside are let through,
        // as the line count below catches an extra one.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            ASSERT_FALSE(text[i] != '\n' && is_control(text, i)) << "memory " << n << " at " << i;
        const auto lines = lines_of(text);
        // Arrays (readings, thresholds, alarm flags) become channel lines: three
        // readings, six thresholds, six alarm flags and the flag byte.
        const bool analog = j.contains("analog_readings");
        // Without analog data the text has one line more than the JSON has fields. With it, three
        // arrays give way to 3 + 6 + 6 channel lines and the flag byte: 27 fields make 27 - 3 + 1
        // + 16 = 41 lines.
        const std::size_t expected = j.size() - (analog ? 3 : 0) + 1 + (analog ? 16 : 0);
        EXPECT_EQ(lines.size(), expected) << "memory " << n;
        std::set<std::string> names;
        for (const auto& line : lines) {
            // A line without ": " is kept whole as its name, which then fails the check of known
            // names.
            const std::string name = line.substr(0, line.find(": "));
            EXPECT_TRUE(fixed_names.count(name) || alarm_names.count(name) || name.rfind("channel_", 0) == 0)
                << line;
            names.insert(name);
        }
        // The set drops repeats, so equal sizes mean that no name occurs twice.
        EXPECT_EQ(names.size(), lines.size()) << "memory " << n;
        EXPECT_EQ(bytes_of_text(text_value(text, "user_memory")), user) << "memory " << n;
    }
}

TEST(RecorderInfo, AnalogThresholdsAndAlarmFlagsOfEachChannel) {
    auto image = test::kt431_mission_image();
    // One step is 8 mV: 50 gives 0.4 V, 188 gives 1.504 V and 255, the largest byte, 2.04 V.
    const std::uint8_t thresholds[6] = {50, 200, 0, 255, 63, 188};  // low, high of channels 1-3
    std::copy_n(thresholds, 6, image.begin() + reg::kAnalogThresholds);
    // Each of the six flag bits is set alone, so a swapped pair shows. High comes before low here,
    // the reverse of the thresholds. 0x81 sets the two bits outside the six, which must raise no
    // flag.
    const std::pair<std::uint8_t, std::array<bool, 6>> flags[] = {
        {0x00, {}},
        {0x20, {true, false, false, false, false, false}},  // high, low of channels 1-3
        {0x40, {false, true, false, false, false, false}},
        {0x08, {false, false, true, false, false, false}},
        {0x10, {false, false, false, true, false, false}},
        {0x02, {false, false, false, false, true, false}},
        {0x04, {false, false, false, false, false, true}},
        {0x81, {}},
    };
    for (const auto& [byte, expected] : flags) {
        image[reg::kAnalogAlarms] = byte;
        const auto pages = pages_of(image);
        const auto j = ctl::info_json(pages);
        const auto text = ctl::info_text(pages);
        for (int ch = 0; ch < 3; ++ch) {
            const std::string name = "channel_" + std::to_string(ch + 1);
            // Each channel has two entries: channel 3 (ch = 2) uses 4 for high and 5 for low.
            EXPECT_EQ(j["analog_alarm_flags"][ch]["high"], expected[2 * ch]) << int(byte) << " " << ch;
            EXPECT_EQ(j["analog_alarm_flags"][ch]["low"], expected[2 * ch + 1]) << int(byte) << " " << ch;
            EXPECT_EQ(text_value(text, name + "_high_alarm"), expected[2 * ch] ? "true" : "false");
            EXPECT_EQ(text_value(text, name + "_low_alarm"), expected[2 * ch + 1] ? "true" : "false");
        }
        // The text also gives the raw byte in decimal, with bits that belong to no flag: 0x81
        // reads 129.
        EXPECT_EQ(text_value(text, "analog_alarms"), std::to_string(byte));
    }
    const auto j = ctl::info_json(pages_of(image));
    const double volts[3][2] = {{0.4, 1.6}, {0.0, 2.04}, {0.504, 1.504}};
    for (int ch = 0; ch < 3; ++ch) {
        // The comparison allows for the last bits, as a multiple of 0.008 need not equal the
        // decimal literal exactly.
        EXPECT_DOUBLE_EQ(j["analog_thresholds"][ch]["low"].get<double>(), volts[ch][0]) << ch;
        EXPECT_DOUBLE_EQ(j["analog_thresholds"][ch]["high"].get<double>(), volts[ch][1]) << ch;
    }
    EXPECT_EQ(text_value(ctl::info_text(pages_of(image)), "channel_2_high_threshold"), "2.040 V");
    // For a KT430 the key is absent altogether, not present with an empty list.
    EXPECT_FALSE(ctl::info_json(pages_of(test::kt430_mission_image())).contains("analog_thresholds"));
}

}  // namespace
}  // namespace kt43x
