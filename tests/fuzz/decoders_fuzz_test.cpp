// Random register, analog, serial and user memory pages through every decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "fuzz_random.h"
#include "link/device_memory.h"
#include "mission/temperature_unit.h"

namespace kt43x {
namespace {

// Mixed into the generator of each case, so it has to differ from the number of every other fuzz
// test, or they would draw the same bytes.
constexpr std::uint32_t kTarget = 1;
constexpr int kCases = 100000;

// Uses memory_byte rather than byte: a quarter of the bytes are valid BCD and a quarter come from
// a list of edge values. With uniform bytes, five valid BCD stamp bytes in a row would be rarer.
MemoryPage random_page(fuzz::Random& random) {
    MemoryPage page;
    for (auto& b : page) b = random.memory_byte();
    return page;
}

bool valid_bcd(std::uint8_t b) { return (b & 0x0F) <= 9 && (b >> 4) <= 9; }

// Bytes from 0x80 up are let through. The loop variable is unsigned so that they are not taken for
// negative numbers below 0x20.
bool has_control(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A BCD field decodes into 0..165 and, when its byte is valid BCD, encodes back to it.
void expect_bcd_field(int value, std::uint8_t byte, const char* name) {
    // The top is 0xFF, 15 * 10 + 15 = 165. Bytes that are not BCD get only this range check,
    // because they cannot be told apart afterwards: 0x1A decodes to 20, just as 0x20 does.
    EXPECT_GE(value, 0) << name;
    EXPECT_LE(value, 165) << name;
    if (valid_bcd(byte)) {
        EXPECT_EQ(bcd_encode(value), byte) << name;
    }
}

// A start stamp is a date when its day is set, every byte is two BCD digits
// and day, month, hour and minute exist (the year 20YY is a leap year when YY is).
bool start_is_date(const MemoryPage& r) {
    // Relies on the stamp registers lying side by side from minute to year.
    for (std::uint8_t a = reg::kMissionStartMinute; a <= reg::kMissionStartYear; ++a)
        if (!valid_bcd(r[a])) return false;
    const int minute = bcd_decode(r[reg::kMissionStartMinute]), hour = bcd_decode(r[reg::kMissionStartHour]);
    const int day = bcd_decode(r[reg::kMissionStartDay]), month = bcd_decode(r[reg::kMissionStartMonth]);
    const int year = bcd_decode(r[reg::kMissionStartYear]);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || minute > 59 || hour > 23 || day < 1) return false;
    // February gets a 29th day when the two-digit year divides by 4, so 24 and 00 both allow it.
    return day <= kDays[month - 1] + (month == 2 && year % 4 == 0);
}

void check_registers(const MemoryPage& r) {
    // The clock has no validity check of its own: an hour byte of 0x99 must come out as 99, not be
    // corrected or refused.
    const DeviceDateTime clock = decode_clock(r);
    expect_bcd_field(clock.second, r[reg::kClockSeconds], "second");
    expect_bcd_field(clock.minute, r[reg::kClockMinutes], "minute");
    expect_bcd_field(clock.hour, r[reg::kClockHours], "hour");
    expect_bcd_field(clock.day_of_week, r[reg::kClockDayOfWeek], "day of week");
    expect_bcd_field(clock.day, r[reg::kClockDay], "day");
    expect_bcd_field(clock.month, r[reg::kClockMonth], "month");
    expect_bcd_field(clock.year - 2000, r[reg::kClockYear], "year");

    const ClockAlarm alarm = decode_alarm(r);
    // Listed in register order, because the loop below pairs entry i with the register i places
    // after the seconds.
    const AlarmField* fields[] = {&alarm.seconds, &alarm.minutes, &alarm.hours, &alarm.day_of_week};
    // The mask bit plays no part here: 0x7F and 0xFF in the seconds both mean unset.
    EXPECT_EQ(alarm.unset, (r[reg::kAlarmSeconds] & 0x7F) == 0x7F);
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t b = r[reg::kAlarmSeconds + i];
        EXPECT_EQ(fields[i]->masked, (b & 0x80) != 0) << i;
        // Bit 7 is the mask flag and is taken off before decoding: 0xB0 is a masked field with the
        // value 30.
        if (!alarm.unset) expect_bcd_field(fields[i]->value, b & 0x7F, "alarm field");
    }
    // An unset alarm reads as midnight on day 1 whatever the other bytes hold, though the mask
    // flags checked above still follow their bytes.
    if (alarm.unset) {
        EXPECT_EQ(alarm.seconds.value + alarm.minutes.value + alarm.hours.value, 0);
        EXPECT_EQ(alarm.day_of_week.value, 1);
    }

    const auto start = decode_mission_start(r);
    const std::string start_text = mission_start_text(r);
    EXPECT_FALSE(has_control(start_text)) << start_text;
    // start_is_date works from the raw bytes alone, which makes it a second opinion on when the
    // decoder may give a stamp.
    EXPECT_EQ(start.has_value(), start_is_date(r));
    if (!start) {
        EXPECT_EQ(start_text, kNoMissionStampText);
    } else {
        EXPECT_EQ(start->second, 0);
        expect_bcd_field(start->minute, r[reg::kMissionStartMinute], "start minute");
        expect_bcd_field(start->hour, r[reg::kMissionStartHour], "start hour");
        expect_bcd_field(start->day, r[reg::kMissionStartDay], "start day");
        expect_bcd_field(start->month, r[reg::kMissionStartMonth], "start month");
        expect_bcd_field(start->year - 2000, r[reg::kMissionStartYear], "start year");
        // The text reads back as the stamp, on the 12-hour clock.
        int month, day, year, hour, minute, second, used = 0;
        char half[3] = {};
        // The %n stores how many characters were read and does not add to the result, hence 7 and
        // not 8. Comparing it with the length below shows that nothing follows the am or pm.
        ASSERT_EQ(std::sscanf(start_text.c_str(), "%d/%d/%d %d:%d:%d%2[ampm]%n", &month, &day, &year, &hour,
                              &minute, &second, half, &used),
                  7)
            << start_text;
        EXPECT_EQ(static_cast<std::size_t>(used), start_text.size()) << start_text;
        // The hour is 0 on both sides because the text holds it on the 12-hour clock; it is
        // compared separately, together with the half of the day.
        EXPECT_EQ((DeviceDateTime{year, month, day, 0, 0, minute, second}),
                  (DeviceDateTime{start->year, start->month, start->day, 0, 0, start->minute, 0}));
        EXPECT_EQ(hour, hour_12(start->hour));
        EXPECT_STREQ(half, start->hour < 12 ? "am" : "pm");
        if (start->hour < 24) {
            EXPECT_GE(hour, 1);
            EXPECT_LE(hour, 12);
        }
    }

    for (std::uint8_t address : {reg::kMissionSamples, reg::kDeviceSamples}) {
        // Lowest byte first: each of the three bytes must turn up in its own place in the number.
        const std::uint32_t n = decode_counter24(std::span<const std::uint8_t, 3>(r.data() + address, 3));
        EXPECT_LT(n, 1u << 24);
        EXPECT_EQ(n & 0xFF, r[address]);
        EXPECT_EQ(n >> 8 & 0xFF, r[address + 1]);
        EXPECT_EQ(n >> 16, r[address + 2]);
    }
    const std::uint16_t delay = decode_sample_delay(r);
    EXPECT_EQ(delay & 0xFF, r[reg::kSampleDelayLow]);
    EXPECT_EQ(delay >> 8, r[reg::kSampleDelayHigh]);

    for (std::uint8_t address : {reg::kTemperature, reg::kLowThreshold, reg::kHighThreshold}) {
        const std::uint8_t code = r[address];
        const double c = temperature_celsius(code);
        EXPECT_GE(c, -40.0);
        EXPECT_LE(c, 87.5);
        // An exact round trip is fair to ask, since every code stands for a multiple of half a
        // degree, which a double holds exactly.
        EXPECT_EQ(temperature_code(c), code);
        const std::string text = temperature_text(code);
        double shown_c = 0, shown_f = 0;
        int used = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%lfC / %lfF%n", &shown_c, &shown_f, &used), 2) << text;
        EXPECT_EQ(static_cast<std::size_t>(used), text.size()) << text;
        // The text has one decimal, so it may be off by half a tenth; the 1e-9 covers
        // floating-point error.
        EXPECT_NEAR(shown_c, c, 0.05 + 1e-9) << text;
        EXPECT_NEAR(shown_f, in_unit(c, TemperatureUnit::Fahrenheit), 0.05 + 1e-9) << text;
    }
}

// Takes its own copy of the page, because the model check below overwrites part of it.
void check_analog(MemoryPage a, fuzz::Random& random) {
    for (std::uint8_t b : a) {
        EXPECT_GE(analog_volts(b), 0.0);
        EXPECT_LE(analog_volts(b), 2.04 + 1e-9);
    }
    // Only the first eleven bytes tell the model.
    const int used = reg::kAnalogAlarms - reg::kAnalogReading1 + 1;
    // The bytes after these stay random, so the test also shows that they do not sway the model.
    std::fill(a.begin(), a.begin() + used, 0);
    EXPECT_EQ(detect_model(a), RecorderModel::KT430);
    // One byte that is not zero, at any of these places, must be enough for a KT431.
    a[random.between(0, used - 1)] = static_cast<std::uint8_t>(random.between(1, 255));
    EXPECT_EQ(detect_model(a), RecorderModel::KT431);
}

void check_serial(const MemoryPage& s) {
    const std::string text = serial_number_text(s);
    // Eight bytes, each as two hex digits and a space, the last one included: 8 * 3 = 24.
    ASSERT_EQ(text.size(), 24u) << text;
    for (int i = 0; i < 8; ++i) {
        unsigned value = 0;
        char after = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + 3 * i, "%2X%c", &value, &after), 2) << text;
        EXPECT_EQ(after, ' ') << text;
        // sscanf would also accept lower-case digits or a leading space, so the two characters are
        // checked directly.
        EXPECT_EQ(text.substr(3 * i, 2).find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
        // kSerialNumber is an address in the whole memory; the remainder is its place within this
        // page.
        EXPECT_EQ(value, s[reg::kSerialNumber % kPageSize + i]) << text;
    }
}

void check_user_memory(const MemoryPage& u) {
    const std::string text = user_memory_text(u);
    ASSERT_LE(text.size(), kPageSize);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), u.begin(),
                           [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }));
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // The text ends just before the first zero byte. A page without one gives a text of full page
    // length, and then there is no byte after it to look at.
    if (text.size() < kPageSize) {
        EXPECT_EQ(u[text.size()], 0);
    }
}

TEST(FuzzDecoders, StayInRangeAndReadBack) {
    const std::uint32_t seed = fuzz::base_seed();
    // Stops after the first failing case, so the report is about that one. All pages of a case
    // come from one generator, so adding or moving a draw changes every draw after it.
    for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE(fuzz::case_name(seed, i));
        fuzz::Random random(seed, kTarget, i);
        check_registers(random_page(random));
        check_analog(random_page(random), random);
        check_serial(random_page(random));
        check_user_memory(random_page(random));

        const int v = random.between(0, 99);
        EXPECT_EQ(bcd_decode(bcd_encode(v)), v);
        EXPECT_LE(bcd_decode(random.byte()), 165);
        // Entering a temperature truncates toward the code below it.
        const double c = random.real(-40.0, 87.5);
        // For 23.24 the code is 126, which reads back as 23.0: never above what was entered, and
        // less than half a degree below.
        const double back = temperature_celsius(temperature_code(c));
        EXPECT_LE(back, c);
        EXPECT_GT(back, c - 0.5);
    }
}

}  // namespace
}  // namespace kt43x
