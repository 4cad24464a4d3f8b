/*
 * Checks how raw recorder memory is turned into values and text: clock, counters, alarm,
 * temperatures, model, serial number and user text, plus the calendar arithmetic on decoded times.
 * The register tests take a fixture image, patch single bytes at their register offsets, cut out
 * the register page and hand it to a decoder. Stored dates that can't exist must come out as an
 * absent value, not as a corrected date. Every test builds its own data, so the order in which
 * they run doesn't matter.
 */
#include "link/device_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "link/utf8_text.h"
#include "mission/temperature_unit.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

using test::kt430_mission_image;
using test::kt431_mission_image;

// A span owns no bytes, so the result may be used only while the image is alive. The offsets in
// reg:: count from the start of the whole image, which is why tests patch the image and not this
// page.
std::span<const std::uint8_t, kPageSize> regs_of(const DeviceMemoryImage& image) {
    return memory_page(image, page::kRegisters);
}

TEST(Temperature, CodeFromCelsiusTruncatesAndWrapsToOneByte) {
    // The code is (celsius + 40) * 2, cut toward zero and reduced to one byte. 23.7 gives 127.4
    // and so 127; -45 gives -10, which wraps to 246; 100 gives 280, which wraps to 24; -40.2 gives
    // -0.4, which becomes 0 and not 255.
    const struct {
        double celsius;
        int code;
    } cases[] = {{-40.0, 0}, {23.0, 126}, {23.7, 127}, {87.5, 255}, {-45.0, 246}, {100.0, 24}, {-40.2, 0}};
    for (const auto& c : cases) EXPECT_EQ(temperature_code(c.celsius), c.code) << c.celsius;
}

TEST(Bcd, DecodeEncodeRoundTrip) {
    EXPECT_EQ(bcd_decode(0x59), 59);
    EXPECT_EQ(bcd_decode(0x23), 23);
    EXPECT_EQ(bcd_decode(0x00), 0);
    for (int v = 0; v <= 99; ++v) EXPECT_EQ(bcd_decode(bcd_encode(v)), v);
    // Tens go in the high nibble and units in the low one, so 47 becomes 0x47 and not its binary
    // form 0x2F.
    EXPECT_EQ(bcd_encode(47), 0x47);
}

TEST(Registers, ClockCountersDelayAndStamp) {
    const auto image = kt430_mission_image();
    EXPECT_EQ(decode_clock(regs_of(image)), (DeviceDateTime{2026, 3, 15, 0, 14, 5, 9}));
    EXPECT_EQ(decode_sample_delay(regs_of(image)), 300);
    EXPECT_EQ(decode_counter24(std::span<const std::uint8_t, 3>(image.data() + reg::kMissionSamples, 3)),
              123u);
    EXPECT_EQ(decode_counter24(std::span<const std::uint8_t, 3>(image.data() + reg::kDeviceSamples, 3)),
              4567u);
    EXPECT_EQ(mission_start_text(regs_of(image)), "03/14/2026 09:30:00am");

    // All bits set gives the largest 24-bit value, 2^24 - 1. A decoder that treated the top byte
    // as signed would return something else here.
    const std::uint8_t ff[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(decode_counter24(ff), 16777215u);
    auto delay = image;
    delay[reg::kSampleDelayLow] = delay[reg::kSampleDelayHigh] = 0xFF;
    EXPECT_EQ(decode_sample_delay(regs_of(delay)), 65535);
}

TEST(Registers, MissionStampAbsentWhenDayIsZeroWhateverTheRest) {
    auto image = kt430_mission_image();
    // Only the day is cleared. The other stamp bytes still hold a valid time, so the day alone has
    // to decide that there is no mission start.
    image[reg::kMissionStartDay] = 0;
    EXPECT_FALSE(decode_mission_start(regs_of(image)).has_value());
    EXPECT_EQ(mission_start_text(regs_of(image)), "--/--/-- --:--:----");
}

TEST(Registers, MissionStampThatIsNoCalendarDateIsAbsent) {
    // Minute, hour, day, month, year as the recorder stores them (BCD).
    const struct {
        const char* name;
        // Nibbles above 9 are refused even where the arithmetic gives a plausible number: 0x0A
        // decodes to 10, a valid day or month, yet it is no BCD. Years count from 2000, so 0x99
        // means 2099 and 0x00 is a leap year.
        std::array<std::uint8_t, 5> stamp;
        bool date;
    } cases[] = {
        {"an ordinary date", {0x30, 0x09, 0x14, 0x03, 0x26}, true},
        {"last minute of a century", {0x59, 0x23, 0x31, 0x12, 0x99}, true},
        {"29 February of a leap year", {0x00, 0x00, 0x29, 0x02, 0x24}, true},
        {"29 February of 2000", {0x00, 0x00, 0x29, 0x02, 0x00}, true},
        {"29 February of another year", {0x00, 0x00, 0x29, 0x02, 0x25}, false},
        {"31 February", {0x00, 0x00, 0x31, 0x02, 0x24}, false},
        {"31 April", {0x00, 0x00, 0x31, 0x04, 0x24}, false},
        {"month 0", {0x00, 0x00, 0x01, 0x00, 0x24}, false},
        {"month 13", {0x00, 0x00, 0x01, 0x13, 0x01}, false},
        {"day 45", {0x00, 0x00, 0x45, 0x03, 0x01}, false},
        {"hour 24", {0x00, 0x24, 0x01, 0x03, 0x01}, false},
        {"hour 99", {0x00, 0x99, 0x01, 0x03, 0x01}, false},
        {"minute 60", {0x60, 0x00, 0x01, 0x03, 0x01}, false},
        {"minute digit 0xA", {0x0A, 0x00, 0x01, 0x03, 0x01}, false},
        {"day digit 0xA, read as 10", {0x00, 0x00, 0x0A, 0x03, 0x01}, false},
        {"month 0x0A, read as 10", {0x00, 0x00, 0x01, 0x0A, 0x01}, false},
        {"year 0xA0, read as 2100", {0x00, 0x00, 0x01, 0x03, 0xA0}, false},
        {"year digit 0x1F", {0x00, 0x00, 0x01, 0x03, 0x1F}, false},
        {"every byte 0xFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
    };
    for (const auto& c : cases) {
        auto image = kt430_mission_image();
        // The five stamp bytes lie next to each other from the minute on, so one copy replaces the
        // whole stamp.
        std::copy(c.stamp.begin(), c.stamp.end(), image.begin() + reg::kMissionStartMinute);
        EXPECT_EQ(decode_mission_start(regs_of(image)).has_value(), c.date) << c.name;
        if (!c.date) {
            EXPECT_EQ(mission_start_text(regs_of(image)), kNoMissionStampText) << c.name;
        }
    }
}

TEST(Registers, AlarmFieldsMasksAndUnsetRule) {
    auto image = kt430_mission_image();
    const ClockAlarm alarm = decode_alarm(regs_of(image));
    EXPECT_FALSE(alarm.unset);
    EXPECT_EQ(alarm.seconds, (AlarmField{30, false}));
    EXPECT_EQ(alarm.minutes, (AlarmField{45, false}));
    EXPECT_EQ(alarm.hours, (AlarmField{12, true}));
    EXPECT_EQ(alarm.day_of_week, (AlarmField{3, true}));

    // The two values differ only in the top bit, so that bit must not influence whether the alarm
    // counts as unset. The image still holds 45 minutes, 12 hours and weekday 3; the zeros and the
    // weekday 1 expected below therefore come from the unset rule.
    for (std::uint8_t seconds : {0x7F, 0xFF}) {
        image[reg::kAlarmSeconds] = seconds;
        const ClockAlarm unset = decode_alarm(regs_of(image));
        EXPECT_TRUE(unset.unset);
        EXPECT_EQ(unset.hours.value, 0);
        EXPECT_EQ(unset.minutes.value, 0);
        EXPECT_EQ(unset.seconds.value, 0);
        EXPECT_EQ(unset.day_of_week.value, 1);
    }
}

TEST(Timestamp, TwelveHourForm) {
    const struct {
        int hour;
        const char* text;
    } cases[] = {{0, "01/02/2026 12:07:08am"},  {1, "01/02/2026 01:07:08am"},  {11, "01/02/2026 11:07:08am"},
                 {12, "01/02/2026 12:07:08pm"}, {13, "01/02/2026 01:07:08pm"}, {23, "01/02/2026 11:07:08pm"}};
    for (const auto& c : cases) EXPECT_EQ(timestamp_text_12h({2026, 1, 2, 5, c.hour, 7, 8}), c.text);
}

TEST(SerialNumber, UpperCaseHexWithTrailingBlank) {
    EXPECT_EQ(serial_number_text(memory_page(kt430_mission_image(), page::kSerial)),
              "01 02 0A 0B 0C 0D 0E 0F ");
}

TEST(ModelDetection, FirstElevenBytesOfAnalogPage) {
    // Eleven zero bytes mean KT430, and a non-zero one among them means KT431. The page starts at
    // 0x20, so 0x2A is the last byte that counts.
    DeviceMemoryImage image{};
    EXPECT_EQ(detect_model(memory_page(image, page::kAnalog)), RecorderModel::KT430);
    image[0x2B] = 0x55;  // beyond the analog registers: ignored
    EXPECT_EQ(detect_model(memory_page(image, page::kAnalog)), RecorderModel::KT430);
    image[0x2A] = 0x01;
    EXPECT_EQ(detect_model(memory_page(image, page::kAnalog)), RecorderModel::KT431);
    EXPECT_EQ(detect_model(memory_page(kt431_mission_image(), page::kAnalog)), RecorderModel::KT431);
    EXPECT_STREQ(model_name(RecorderModel::KT431), "KT431");
}

TEST(Analog, VoltsPerStep) {
    EXPECT_DOUBLE_EQ(analog_volts(0), 0.0);
    // One step is 0.008 V, so 125 steps make exactly 1 V and a full byte gives 2.04 V.
    EXPECT_DOUBLE_EQ(analog_volts(125), 1.0);
    EXPECT_DOUBLE_EQ(analog_volts(255), 2.04);
}

TEST(UserMemory, TextUpToFirstZeroOrWholePage) {
    EXPECT_EQ(user_memory_text(memory_page(kt430_mission_image(), page::kUserMemory)), "Cold chain A7");
    DeviceMemoryImage full{};
    // Letters only, so the page has no zero byte and the text must stop at the page end by itself.
    for (std::size_t i = 0; i < kPageSize; ++i) full[page::kUserMemory * kPageSize + i] = 'a' + i % 26;
    EXPECT_EQ(user_memory_text(memory_page(full, page::kUserMemory)).size(), kPageSize);
}

TEST(BuiltinImage, FixedState) {
    DeviceMemoryImage image;
    // A non-zero filling beforehand exposes any byte that fill_builtin_image leaves untouched.
    image.fill(0xEE);
    fill_builtin_image(image);
    EXPECT_EQ(decode_clock(regs_of(image)), (DeviceDateTime{2000, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(temperature_text(image[reg::kHighThreshold]), "85.0C / 185.0F");
    EXPECT_EQ(temperature_text(image[reg::kTemperature]), "23.0C / 73.4F");
    EXPECT_EQ(image[reg::kControl], 0x80);
    EXPECT_EQ(image[reg::kStatus], 0x80);
    int non_zero = 0;
    for (auto b : image) non_zero += b != 0;
    // The seven are month, day and weekday of the clock, the high threshold, the temperature,
    // control and status. The year 2000 is stored as 0.
    EXPECT_EQ(non_zero, 7);
    EXPECT_EQ(detect_model(memory_page(image, page::kAnalog)), RecorderModel::KT430);
}

}  // namespace
}  // namespace kt43x

TEST(Timestamp, MinutesAfterCarryThroughDayMonthAndYear) {
    using kt43x::DeviceDateTime;
    struct Case {
        DeviceDateTime start;
        std::int64_t minutes;
        DeviceDateTime after;
    };
    // Seconds of the start are dropped: the last case begins at 14:05:30 and ends on a full
    // minute. Its 255 * 4095 = 1044225 minutes are 725 days, 3 hours and 45 minutes, which leads
    // to 17:50. The third case adds 25 hours and has to pass through 29 February 2000.
    const Case cases[] = {
        {{2001, 12, 31, 1, 23, 55, 0}, 10, {2002, 1, 1, 2, 0, 5, 0}},
        {{2001, 3, 15, 4, 14, 5, 0}, 0, {2001, 3, 15, 4, 14, 5, 0}},
        {{2000, 2, 28, 1, 23, 0, 0}, 60 + 24 * 60, {2000, 3, 1, 3, 0, 0, 0}},
        {{2001, 3, 15, 4, 14, 5, 30}, 255 * 4095, {2003, 3, 10, 1, 17, 50, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(kt43x::minutes_after(c.start, c.minutes), c.after) << c.minutes;
}

TEST(Timestamp, NoCalendarTimeGivesNothing) {
    using kt43x::DeviceDateTime;
    const struct {
        const char* name;
        // The start is checked even if nothing is added, as the case with 31 February and 0
        // minutes shows. Results end with the year 9999: 255 * 0xFFFFFF minutes are over 8100
        // years, too many from 2099. INT64_MAX must be refused without overflowing on the way.
        DeviceDateTime start;
        std::int64_t minutes;
        bool time;
    } cases[] = {
        {"last minute of 9999", {9999, 12, 31, 5, 23, 58, 0}, 1, true},
        {"first minute of 10000", {9999, 12, 31, 5, 23, 59, 0}, 1, false},
        {"the longest KT430 mission from 2099", {2099, 12, 31, 4, 23, 59, 0}, 255LL * 0xFFFFFF, false},
        {"far beyond the clock's range", {2001, 1, 1, 1, 0, 0, 0}, INT64_MAX, false},
        {"from 31 February", {2024, 2, 31, 0, 0, 0, 0}, 0, false},
        {"from hour 25", {2024, 3, 1, 0, 25, 0, 0}, 10, false},
        {"from minute 60", {2024, 3, 1, 0, 0, 60, 0}, 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kt43x::minutes_after(c.start, c.minutes).has_value(), c.time) << c.name;
    EXPECT_FALSE(kt43x::minutes_after(std::optional<DeviceDateTime>{}, 0).has_value());
}

TEST(UserMemoryText, Latin1BytesBecomeUtf8) {
    const struct {
        // Bytes up to 0x7F stay as they are. From 0x80 on, a byte becomes two: its top two bits go
        // into the first and its low six into the second, so 0xE9 turns into C3 A9.
        std::string latin1, utf8;
    } cases[] = {
        {"Cold chain", "Cold chain"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80\xFF", "\xC2\x80\xC3\xBF"},
        {"\x7F", "\x7F"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kt43x::latin1_to_utf8(c.latin1), c.utf8) << c.latin1;
}
