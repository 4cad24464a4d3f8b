/*
 * Converts between the recorder's raw bytes and the values, dates and texts shown to the user. The
 * decoders read fixed offsets of a 32-byte page and keep no state. Clock and alarm decoding take
 * the bytes as they stand, while the mission start is tested first, and is_calendar_time is the
 * shared test for a date that exists. Date arithmetic goes through chrono's day count, so month
 * lengths and leap years need no code here.
 */
#include "device_memory.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kt43x {

const char* model_name(RecorderModel model) { return model == RecorderModel::KT431 ? "KT431" : "KT430"; }

double temperature_celsius(std::uint8_t code) { return code * 0.5 - 40.0; }

std::uint8_t temperature_code(double celsius) {
    // Truncated, then wrapped to a byte: -45 C gives 246 as the device expects.
    // The wrap is taken in floating point so no value overflows an int.
    const double half_degrees = std::trunc((celsius + 40.0) * 2.0);
    // Infinity and NaN have no int to convert to; they give 0, the code of -40 C.
    if (!std::isfinite(half_degrees)) return 0;
    // fmod keeps the sign, so -45 C comes out as -10 and needs 256 added; 90 C gives 260 and wraps
    // to 4.
    const double wrapped = std::fmod(half_degrees, 256.0);
    return static_cast<std::uint8_t>(static_cast<int>(wrapped < 0 ? wrapped + 256.0 : wrapped));
}

double analog_volts(std::uint8_t value) { return value * 0.008; }

// 0x59 gives 9 + 5 * 10 = 59. Digits above 9 are not refused: 0x1A gives 20, so a caller that must
// tell them apart asks is_bcd first.
int bcd_decode(std::uint8_t b) { return (b & 0x0F) + (b >> 4) * 10; }

// Holds two digits, so v must be 0 to 99: 47 gives 0x47.
std::uint8_t bcd_encode(int v) { return static_cast<std::uint8_t>(((v / 10) << 4) + (v % 10)); }

bool is_bcd(std::uint8_t b) { return (b & 0x0F) <= 9 && (b >> 4) <= 9; }

bool is_calendar_time(const DeviceDateTime& t) {
    using namespace std::chrono;
    // The ranges are tested on the ints first, because chrono's month and day keep only small
    // values and a large number could be cut to a valid one.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return false;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    // date.ok() knows the month lengths: 29 February passes in 2024 and fails in 2023.
    return date.ok() && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

// No field is tested, so the result may be no calendar time. The two-digit year counts from 2000.
DeviceDateTime decode_clock(std::span<const std::uint8_t, kPageSize> regs) {
    DeviceDateTime t;
    t.second = bcd_decode(regs[reg::kClockSeconds]);
    t.minute = bcd_decode(regs[reg::kClockMinutes]);
    t.hour = bcd_decode(regs[reg::kClockHours]);
    t.day_of_week = bcd_decode(regs[reg::kClockDayOfWeek]);
    t.day = bcd_decode(regs[reg::kClockDay]);
    t.month = bcd_decode(regs[reg::kClockMonth]);
    t.year = 2000 + bcd_decode(regs[reg::kClockYear]);
    return t;
}

ClockAlarm decode_alarm(std::span<const std::uint8_t, kPageSize> regs) {
    // Bit 7 is the mask and the rest is BCD: 0x85 gives the value 5, masked.
    auto field = [&](std::uint8_t address) {
        const std::uint8_t b = regs[address];
        return AlarmField{bcd_decode(b & 0x7F), (b & 0x80) != 0};
    };
    ClockAlarm alarm{field(reg::kAlarmSeconds), field(reg::kAlarmMinutes), field(reg::kAlarmHours),
                     field(reg::kAlarmDayOfWeek)};
    // The seconds byte alone decides this. 0x7F would otherwise decode to 85 seconds; the values
    // are replaced, but the masks stay as read.
    if ((regs[reg::kAlarmSeconds] & 0x7F) == 0x7F) {
        alarm.unset = true;
        alarm.seconds.value = alarm.minutes.value = alarm.hours.value = 0;
        alarm.day_of_week.value = 1;
    }
    return alarm;
}

std::optional<DeviceDateTime> decode_mission_start(std::span<const std::uint8_t, kPageSize> regs) {
    if (regs[reg::kMissionStartDay] == 0) return std::nullopt;
    // Relies on the five stamp registers lying side by side, minute to year. Without this test a
    // day byte of 0x1A would pass as the 20th.
    for (std::uint8_t address = reg::kMissionStartMinute; address <= reg::kMissionStartYear; ++address)
        if (!is_bcd(regs[address])) return std::nullopt;
    DeviceDateTime t;
    t.minute = bcd_decode(regs[reg::kMissionStartMinute]);
    t.hour = bcd_decode(regs[reg::kMissionStartHour]);
    t.day = bcd_decode(regs[reg::kMissionStartDay]);
    t.month = bcd_decode(regs[reg::kMissionStartMonth]);
    t.year = 2000 + bcd_decode(regs[reg::kMissionStartYear]);
    t.second = 0;
    if (!is_calendar_time(t)) return std::nullopt;
    return t;
}

std::uint32_t decode_counter24(std::span<const std::uint8_t, 3> b) {
    // Low byte first: 0x10, 0x27, 0x00 give 16 + 39 * 256 = 10000.
    return b[0] + b[1] * 256u + b[2] * 65536u;
}

std::uint16_t decode_sample_delay(std::span<const std::uint8_t, kPageSize> regs) {
    return static_cast<std::uint16_t>(regs[reg::kSampleDelayLow] + regs[reg::kSampleDelayHigh] * 256);
}

int hour_12(int hour) {
    // Catches both midnight and noon, which read 12; 13 goes on to give 1.
    if (hour % 12 == 0) return 12;
    return hour > 12 ? hour - 12 : hour;
}

std::int64_t minute_number(const DeviceDateTime& t) {
    using namespace std::chrono;
    // Expects a calendar time and does not test it. 1970-01-02 01:30 gives 1440 + 60 + 30 = 1530.
    const sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} / static_cast<unsigned>(t.day)};
    return duration_cast<minutes>(day.time_since_epoch()).count() + std::int64_t{60} * t.hour + t.minute;
}

std::optional<DeviceDateTime> minutes_after(const DeviceDateTime& start, std::int64_t minutes) {
    using namespace std::chrono;
    // More minutes than 10 000 years hold reach past 9999 from any start,
    // and refusing them first keeps the sum inside the calendar's range.
    constexpr std::int64_t kNoDateAfter = std::int64_t{10000} * 366 * 24 * 60;
    if (!is_calendar_time(start) || minutes < -kNoDateAfter || minutes > kNoDateAfter) return std::nullopt;
    const sys_days day{year{start.year} / month{static_cast<unsigned>(start.month)} /
                       static_cast<unsigned>(start.day)};
    const auto moment = day + hours{start.hour} + std::chrono::minutes{start.minute + minutes};
    // floor rounds to the earlier day even before 1970, where truncation would round up, so the
    // time of day left over is never negative.
    const sys_days newDay = floor<days>(moment);
    const year_month_day date{newDay};
    const hh_mm_ss time{moment - newDay};
    // The values stand in the field order of DeviceDateTime; c_encoding counts the weekday from 0
    // for Sunday.
    const DeviceDateTime after{static_cast<int>(date.year()),
                               static_cast<int>(static_cast<unsigned>(date.month())),
                               static_cast<int>(static_cast<unsigned>(date.day())),
                               static_cast<int>(weekday{newDay}.c_encoding()),
                               static_cast<int>(time.hours().count()),
                               static_cast<int>(time.minutes().count()),
                               0};
    // The sum may have left the years 1 to 9999 although the start lay within them.
    if (!is_calendar_time(after)) return std::nullopt;
    return after;
}

std::optional<DeviceDateTime> minutes_after(const std::optional<DeviceDateTime>& start,
                                            std::int64_t minutes) {
    if (!start) return std::nullopt;
    return minutes_after(*start, minutes);
}

std::string timestamp_text_12h(const DeviceDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%d %02d:%02d:%02d%s", t.month, t.day, t.year, hour_12(t.hour),
                  t.minute, t.second, t.hour < 12 ? "am" : "pm");
    return text;
}

std::string mission_start_text(std::span<const std::uint8_t, kPageSize> regs) {
    const auto start = decode_mission_start(regs);
    return start ? timestamp_text_12h(*start) : kNoMissionStampText;
}

std::string serial_number_text(std::span<const std::uint8_t, kPageSize> serial_page) {
    std::string text;
    // 0x218 % 32 is 24, so bytes 24 to 31 are written, each as two digits and a space, the last
    // one included.
    for (std::size_t i = reg::kSerialNumber % kPageSize; i < kPageSize; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", serial_page[i]);
        text += hex;
    }
    return text;
}

std::string serial_number_digits(std::span<const std::uint8_t, kPageSize> serial_page) {
    std::string digits = serial_number_text(serial_page);
    std::erase(digits, ' ');
    return digits;
}

std::string recorder_name(RecorderModel model, const std::string& serialDigits) {
    return std::string(model_name(model)) + " " + serialDigits;
}

RecorderModel detect_model(std::span<const std::uint8_t, kPageSize> analog_page) {
    // The bound is inclusive: 0x2A - 0x20 is 10, so indices 0 to 10 are tested. A KT431 whose
    // eleven bytes are all zero reads as a KT430.
    for (std::size_t i = 0; i <= reg::kAnalogAlarms - reg::kAnalogReading1; ++i)
        if (analog_page[i] != 0) return RecorderModel::KT431;
    return RecorderModel::KT430;
}

std::string user_memory_text(std::span<const std::uint8_t, kPageSize> user_page) {
    std::string text;
    for (std::uint8_t b : user_page) {
        // A page without a zero byte gives all 32 characters.
        if (b == 0) break;
        text += static_cast<char>(b);
    }
    return text;
}

void fill_builtin_image(DeviceMemoryImage& image) {
    // The zeros carry meaning: mission start day 0 makes decode_mission_start return nothing, and
    // an empty analog page makes detect_model answer KT430.
    image.fill(0);
    image[reg::kClockDayOfWeek] = 0x01;
    // Day and month must be at least 1 for the clock to be a calendar time; with year 0 it reads 1
    // January 2000.
    image[reg::kClockDay] = 0x01;
    image[reg::kClockMonth] = 0x01;
    image[reg::kHighThreshold] = 0xFA;
    image[reg::kControl] = 0x80;
    // 0x7E is 126, which reads as 126 * 0.5 - 40 = 23 C; the high threshold 0xFA reads as 85 C.
    image[reg::kTemperature] = 0x7E;
    image[reg::kStatus] = 0x80;
}

}  // namespace kt43x
