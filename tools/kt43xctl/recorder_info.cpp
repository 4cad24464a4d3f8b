/*
 * Decodes raw memory pages into named values. info_json builds an ordered object from them, and
 * info_text walks that same object for its scalar lines before it adds lines of its own, so a new
 * scalar key shows up in both forms. The analog page is indexed from kAnalogReading1, and the
 * per-channel fields appear only when detect_model finds a KT431 in it.
 */
#include "recorder_info.h"

#include <cstdio>

#include "link/utf8_text.h"
#include "mission/analog_thresholds.h"
#include "mission/clock_alarm.h"
#include "mission/temperature_unit.h"

namespace kt43x::ctl {

namespace {

std::string clock_text(const DeviceDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

// The span has a fixed length of three, so the address must have two more bytes after it in the
// page.
std::uint32_t counter_at(const MemoryPage& regs, std::uint8_t address) {
    return decode_counter24(std::span<const std::uint8_t, 3>(regs.data() + address, 3));
}

// A star marks a masked field: hour 7 masked, minute 30, second 0 and day 2 give "07*:30:00 day
// 2".
std::string alarm_text(const ClockAlarm& a) {
    if (a.unset) return "unset";
    char text[64];
    auto m = [](const AlarmField& f) { return f.masked ? "*" : ""; };
    std::snprintf(text, sizeof text, "%02d%s:%02d%s:%02d%s day %d%s", a.hours.value, m(a.hours),
                  a.minutes.value, m(a.minutes), a.seconds.value, m(a.seconds), a.day_of_week.value,
                  m(a.day_of_week));
    return text;
}

// Register addresses turned into indexes: byte 0 of the analog page is kAnalogReading1.
constexpr int kThresholdsAt = reg::kAnalogThresholds - reg::kAnalogReading1;
constexpr int kAlarmsAt = reg::kAnalogAlarms - reg::kAnalogReading1;

// The thresholds lie in low and high pairs, so ch 1 has its low byte at kThresholdsAt + 2 and its
// high byte at kThresholdsAt + 3.
std::uint8_t low_threshold(const MemoryPage& analog, int ch) { return analog[kThresholdsAt + 2 * ch]; }
std::uint8_t high_threshold(const MemoryPage& analog, int ch) { return analog[kThresholdsAt + 2 * ch + 1]; }
// The flags of all the channels share one byte, from which ch picks the bit.
bool high_alarm(const MemoryPage& analog, int ch) { return analog_high_alarm(analog[kAlarmsAt], ch); }
bool low_alarm(const MemoryPage& analog, int ch) { return analog_low_alarm(analog[kAlarmsAt], ch); }

std::string line_of(const std::string& name, const std::string& value) { return name + ": " + value + "\n"; }
std::string channel_name(int ch) { return "channel_" + std::to_string(ch + 1); }

}  // namespace

// Does not look at the model itself; info_text calls it only for a KT431.
std::string adc_threshold_lines(const MemoryPage& analog) {
    std::string out;
    for (int ch = 0; ch < 3; ++ch) {
        out += line_of(channel_name(ch) + "_low_threshold", adc_volts_text(low_threshold(analog, ch)));
        out += line_of(channel_name(ch) + "_high_threshold", adc_volts_text(high_threshold(analog, ch)));
    }
    return out;
}

nlohmann::ordered_json info_json(const InfoPages& pages) {
    const auto& r = pages.registers;
    const auto clock = decode_clock(r);
    const RecorderModel model = detect_model(pages.analog);
    nlohmann::ordered_json j;
    j["model"] = model_name(model);
    j["clock"] = clock_text(clock);
    j["day_of_week"] = clock.day_of_week;
    // The alarm as the Date/Time page shows it.
    const ClockAlarm alarm = decode_alarm(r);
    char alarm_time[32];
    std::snprintf(alarm_time, sizeof alarm_time, "%02d:%02d:%02d", alarm.hours.value, alarm.minutes.value,
                  alarm.seconds.value);
    // The JSON value copies the characters, so the local buffer may end with this function.
    j["alarm_time"] = alarm.unset ? "unset" : alarm_time;
    j["alarm_weekday"] = alarm_weekday_text(r[reg::kAlarmDayOfWeek]);
    j["alarm_mode"] = alarm_mode_text(alarm_mode_number(alarm));
    j["temperature"] = temperature_text(r[reg::kTemperature]);
    j["low_threshold"] = temperature_text(r[reg::kLowThreshold]);
    j["high_threshold"] = temperature_text(r[reg::kHighThreshold]);
    // An 8-bit register is stored as a JSON number, not as a character, and info_text prints its
    // decimal digits.
    j["sample_rate"] = r[reg::kSampleRate];
    j["sample_delay"] = decode_sample_delay(r);
    j["control"] = r[reg::kControl];
    j["status"] = r[reg::kStatus];
    j["mission_in_progress"] = (r[reg::kStatus] & status::kMissionInProgress) != 0;
    j["memory_cleared"] = (r[reg::kStatus] & status::kMemoryCleared) != 0;
    j["rollover_enabled"] = (r[reg::kControl] & control::kRollover) != 0;
    j["start_enable"] = (r[reg::kControl] & control::kStartEnable) != 0;
    j["high_alarm"] = (r[reg::kStatus] & status::kHighAlarm) != 0;
    j["low_alarm"] = (r[reg::kStatus] & status::kLowAlarm) != 0;
    j["mission_start"] = mission_start_text(r);
    j["mission_samples"] = counter_at(r, reg::kMissionSamples);
    j["device_samples"] = counter_at(r, reg::kDeviceSamples);
    j["serial"] = serial_number_text(pages.serial);
    // JSON strings have to be UTF-8, and dump() throws on other bytes, so the Latin-1 text is
    // converted before it is stored.
    j["user_memory"] = latin1_to_utf8(user_memory_text(pages.user_memory));
    // For another model these keys are left out altogether, not set to null.
    if (model == RecorderModel::KT431) {
        auto readings = nlohmann::ordered_json::array();
        for (int ch = 0; ch < 3; ++ch) readings.push_back(analog_volts(pages.analog[ch]));
        j["analog_readings"] = readings;
        j["channel_enable"] = pages.analog[reg::kChannelEnable - reg::kAnalogReading1];
        auto thresholds = nlohmann::ordered_json::array();
        auto alarms = nlohmann::ordered_json::array();
        for (int ch = 0; ch < 3; ++ch) {
            // A brace list made only of name and value pairs becomes an object, so each channel
            // adds one object to the array.
            thresholds.push_back({{"low", analog_volts(low_threshold(pages.analog, ch))},
                                  {"high", analog_volts(high_threshold(pages.analog, ch))}});
            alarms.push_back({{"high", high_alarm(pages.analog, ch)}, {"low", low_alarm(pages.analog, ch)}});
        }
        j["analog_thresholds"] = thresholds;
        j["analog_alarm_flags"] = alarms;
    }
    return j;
}

std::string info_text(const InfoPages& pages) {
    const auto j = info_json(pages);
    std::string out;
    // Escaping keeps a line feed in the user memory from breaking the output into an extra line.
    auto line = [&out](const std::string& name, const std::string& value) {
        out += name + ": " + escaped_text(value) + "\n";
    };
    for (const auto& [key, value] : j.items()) {
        if (value.is_array()) continue;  // the channels have lines of their own
        // A string is taken as it is, because dump() would put quotes round it; numbers and
        // booleans dump as 21 or true.
        line(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    // Only the text form has this line. It shows which alarm fields are masked, which alarm_time
    // leaves out.
    line("clock_alarm", alarm_text(decode_alarm(pages.registers)));
    if (detect_model(pages.analog) == RecorderModel::KT431) {
        const auto& a = pages.analog;
        for (int ch = 0; ch < 3; ++ch) line(channel_name(ch) + "_reading", adc_volts_text(a[ch]));
        // These lines are already complete with names and line ends, so they bypass line(), which
        // would escape the line ends.
        out += adc_threshold_lines(a);
        for (int ch = 0; ch < 3; ++ch) {
            line(channel_name(ch) + "_high_alarm", high_alarm(a, ch) ? "true" : "false");
            line(channel_name(ch) + "_low_alarm", low_alarm(a, ch) ? "true" : "false");
        }
        line("analog_alarms", std::to_string(a[kAlarmsAt]));
    }
    return out;
}

// Takes the same steps in the same order as the user_memory value of info_text, so both print the
// same text. It adds no name and no line end.
std::string user_memory_line(const MemoryPage& user_memory) {
    return escaped_text(latin1_to_utf8(user_memory_text(user_memory)));
}

}  // namespace kt43x::ctl
