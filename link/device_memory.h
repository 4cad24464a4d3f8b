// Recorder memory: the 6144-byte image, its pages and regions, the register
// map and the decoders every page shares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kt43x {

inline constexpr std::size_t kMemorySize = 6144;
inline constexpr std::size_t kPageSize = 32;
inline constexpr int kPageCount = 192;

using DeviceMemoryImage = std::array<std::uint8_t, kMemorySize>;
using MemoryPage = std::array<std::uint8_t, kPageSize>;

// Memory pages of the regions.
namespace page {
inline constexpr int kRegisters = 0;
inline constexpr int kAnalog = 1;
inline constexpr int kUserMemory = 2;
inline constexpr int kSerial = 16;
inline constexpr int kAlarmLogFirst = 17;
inline constexpr int kAlarmLogLast = 19;
inline constexpr int kHistogramFirst = 64;
inline constexpr int kHistogramLast = 67;
inline constexpr int kAnalogHistogramFirst = 68;
inline constexpr int kAnalogHistogramLast = 71;
inline constexpr int kDatalogFirst = 128;
inline constexpr int kDatalogLast = 191;
}  // namespace page

// Recorder addresses.
namespace reg {
inline constexpr std::uint8_t kClockSeconds = 0x00;
inline constexpr std::uint8_t kClockMinutes = 0x01;
inline constexpr std::uint8_t kClockHours = 0x02;
inline constexpr std::uint8_t kClockDayOfWeek = 0x03;
inline constexpr std::uint8_t kClockDay = 0x04;
inline constexpr std::uint8_t kClockMonth = 0x05;
inline constexpr std::uint8_t kClockYear = 0x06;
inline constexpr std::uint8_t kAlarmSeconds = 0x07;
inline constexpr std::uint8_t kAlarmMinutes = 0x08;
inline constexpr std::uint8_t kAlarmHours = 0x09;
inline constexpr std::uint8_t kAlarmDayOfWeek = 0x0A;
inline constexpr std::uint8_t kLowThreshold = 0x0B;
inline constexpr std::uint8_t kHighThreshold = 0x0C;
inline constexpr std::uint8_t kSampleRate = 0x0D;
inline constexpr std::uint8_t kControl = 0x0E;
inline constexpr std::uint8_t kTemperature = 0x11;
inline constexpr std::uint8_t kSampleDelayLow = 0x12;
inline constexpr std::uint8_t kSampleDelayHigh = 0x13;
inline constexpr std::uint8_t kStatus = 0x14;
inline constexpr std::uint8_t kMissionStartMinute = 0x15;
inline constexpr std::uint8_t kMissionStartHour = 0x16;
inline constexpr std::uint8_t kMissionStartDay = 0x17;
inline constexpr std::uint8_t kMissionStartMonth = 0x18;
inline constexpr std::uint8_t kMissionStartYear = 0x19;
inline constexpr std::uint8_t kMissionSamples = 0x1A;
inline constexpr std::uint8_t kDeviceSamples = 0x1D;

// Analog register page (KT431).
inline constexpr std::uint8_t kAnalogReading1 = 0x20;
inline constexpr std::uint8_t kAnalogThresholds = 0x23;  // low/high pairs of channels 1-3
inline constexpr std::uint8_t kChannelEnable = 0x29;
inline constexpr std::uint8_t kAnalogAlarms = 0x2A;

inline constexpr std::uint16_t kSerialNumber = 0x218;
}  // namespace reg

namespace control {
inline constexpr std::uint8_t kRollover = 0x08;
inline constexpr std::uint8_t kStartEnable = 0x10;
inline constexpr std::uint8_t kClearMemoryEnable = 0x40;
}  // namespace control

namespace status {
inline constexpr std::uint8_t kClockAlarm = 0x01;
inline constexpr std::uint8_t kHighAlarm = 0x02;
inline constexpr std::uint8_t kLowAlarm = 0x04;
inline constexpr std::uint8_t kLowBattery = 0x08;
inline constexpr std::uint8_t kMissionInProgress = 0x20;
inline constexpr std::uint8_t kMemoryCleared = 0x40;
}  // namespace status

namespace channel {
inline constexpr std::uint8_t kTemperature = 0x40;
inline constexpr std::uint8_t kAnalog1 = 0x20;
inline constexpr std::uint8_t kAnalog2 = 0x10;
inline constexpr std::uint8_t kAnalog3 = 0x08;
}  // namespace channel

enum class RecorderModel { KT430, KT431 };
const char* model_name(RecorderModel model);

// Temperature codes: 0.5 C steps from -40 C (the units shown are mission/temperature_unit's).
double temperature_celsius(std::uint8_t code);
std::uint8_t temperature_code(double celsius);  // truncates toward zero, kept to one byte

double analog_volts(std::uint8_t value);

int bcd_decode(std::uint8_t b);
std::uint8_t bcd_encode(int v);
// Both digits 0-9: a byte that bcd_decode reads as the number it holds.
bool is_bcd(std::uint8_t b);

struct DeviceDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int day_of_week = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DeviceDateTime&) const = default;
};

struct AlarmField {
    int value = 0;
    bool masked = false;  // the alarm match ignores this field
    bool operator==(const AlarmField&) const = default;
};

struct ClockAlarm {
    AlarmField seconds, minutes, hours, day_of_week;
    bool unset = false;  // seconds byte without mask is 0x7F; times then read 00:00:00, day 1
    bool operator==(const ClockAlarm&) const = default;
};

// A time that exists: a day the month has, hours, minutes and seconds in
// range, years 1 to 9999. Every stamp shown, exported or counted from passes it.
bool is_calendar_time(const DeviceDateTime& t);

// Decoders work on the register page (memory page 0, 32 bytes).
DeviceDateTime decode_clock(std::span<const std::uint8_t, kPageSize> regs);
ClockAlarm decode_alarm(std::span<const std::uint8_t, kPageSize> regs);
// Nothing while the start stamp is empty (day 0) or is no calendar time:
// a field that is not two BCD digits, or a date that does not exist.
std::optional<DeviceDateTime> decode_mission_start(std::span<const std::uint8_t, kPageSize> regs);
std::uint32_t decode_counter24(std::span<const std::uint8_t, 3> bytes);
std::uint16_t decode_sample_delay(std::span<const std::uint8_t, kPageSize> regs);

// A stamp plus whole minutes, with calendar carries (and the day of week of
// the new date); seconds become 0, as stamps counted from a mission start have.
// Nothing when the start or the result is no calendar time (past 9999).
// Minutes since 1970-01-01 00:00 of a calendar time, its seconds dropped.
std::int64_t minute_number(const DeviceDateTime& t);
std::optional<DeviceDateTime> minutes_after(const DeviceDateTime& start, std::int64_t minutes);
// The same from a start that may be missing.
std::optional<DeviceDateTime> minutes_after(const std::optional<DeviceDateTime>& start, std::int64_t minutes);

// "%02lu/%02lu/%lu %02lu:%02lu:%02lu%s" with the 12-hour clock and am/pm.
std::string timestamp_text_12h(const DeviceDateTime& t);
inline constexpr const char* kNoMissionStampText = "--/--/-- --:--:----";
std::string mission_start_text(std::span<const std::uint8_t, kPageSize> regs);
int hour_12(int hour);

// Serial number page (memory page 16): "%02X " for each of its last eight bytes.
std::string serial_number_text(std::span<const std::uint8_t, kPageSize> serial_page);
// The same as 16 hex digits, as the archive and the audit trail key a recorder.
std::string serial_number_digits(std::span<const std::uint8_t, kPageSize> serial_page);
// "KT431 3100000000000001": how warnings, notifications and the tool name a recorder.
std::string recorder_name(RecorderModel model, const std::string& serialDigits);

// Analog page (memory page 1): any non-zero byte among its first 11 means a KT431.
RecorderModel detect_model(std::span<const std::uint8_t, kPageSize> analog_page);

// User memory page as text, up to its first zero byte.
std::string user_memory_text(std::span<const std::uint8_t, kPageSize> user_page);

void fill_builtin_image(DeviceMemoryImage& image);

inline std::span<const std::uint8_t, kPageSize> memory_page(const DeviceMemoryImage& image, int n) {
    return std::span<const std::uint8_t, kPageSize>(image.data() + n * kPageSize, kPageSize);
}

}  // namespace kt43x
