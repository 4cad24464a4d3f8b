/*
 * Turns typed dates, times, weekdays and alarm modes into the records that the clock and alarm
 * writes take, and such records back into text. A typed time passes a check of its shape, then of
 * its numbers, and the first check that fails ends the parse with nothing. The typed time and the
 * host's clock both end in a CalendarRecord whose weekday counts from Sunday as 0. No state is
 * kept between calls.
 */
#include "clock_arguments.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace kt43x::ctl {

namespace {

// The sizes are compared first, so one index serves both strings. The cast keeps tolower from
// being given a negative char, which it does not take.
bool same_text(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Digits where the shape has a 9, every other character as the shape has it.
bool has_shape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

// The shape is checked before sscanf, whose %d would also take signs, blanks and single digits.
// What is left runs from 0 to 99, so only upper bounds are tested: "24:00:00" has the shape but
// fails on the hour.
bool time_of_day(const std::string& text, int& h, int& m, int& s) {
    return has_shape(text, "99:99:99") && std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 && h <= 23 &&
           m <= 59 && s <= 59;
}

std::uint16_t u16(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

std::optional<CalendarRecord> parse_clock_time(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!has_shape(text, "9999-99-99 99:99:99") ||
        std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return std::nullopt;
    if (y < 2000 || y > 2099 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    using namespace std::chrono;
    // The shape lets month 00 or day 31 of a short month through; ok() refuses these, and
    // 2023-02-29 as well.
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok()) return std::nullopt;
    // Sunday is 0, so 2024-02-29, a Thursday, gives 4. The record takes the weekday before the day
    // of the month.
    const unsigned weekday_number = weekday(sys_days(date)).c_encoding();
    return CalendarRecord{u16(y), u16(mo), u16(weekday_number), u16(d), u16(h), u16(mi), u16(s), 0};
}

std::optional<CalendarRecord> recorder_time_of(const std::tm& local, int milliseconds) {
    // tm_year counts from 1900 and tm_mon from 0: 124 and 1 become 2024 and month 2.
    const int year = local.tm_year + 1900;
    if (year < 2000 || year > 2099) return std::nullopt;
    return CalendarRecord{u16(year),          u16(local.tm_mon + 1), u16(local.tm_wday), u16(local.tm_mday),
                          u16(local.tm_hour), u16(local.tm_min),     u16(local.tm_sec),  u16(milliseconds)};
}

std::optional<CalendarRecord> host_clock_now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same reading of the clock as the seconds, so the two cannot straddle a tick.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return recorder_time_of(local, static_cast<int>(ms));
}

std::string clock_time_text(const CalendarRecord& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

DeviceDateTime device_time_of(const CalendarRecord& t) {
    return {t.year, t.month, t.day, t.day_of_week, t.hour, t.minute, t.second};
}

CalendarRecord calendar_record_of(const DeviceDateTime& t) {
    return {u16(t.year), u16(t.month),  u16(t.day_of_week), u16(t.day),
            u16(t.hour), u16(t.minute), u16(t.second),      0};
}

std::optional<AlarmSetting> parse_alarm(const std::string& time, const std::string& weekday,
                                        const std::string& mode, std::string* why) {
    static constexpr const char* kFullDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
    AlarmSetting setting;
    if (!time_of_day(time, setting.hour, setting.minute, setting.second)) {
        if (why) *why = "TIME must be HH:MM:SS (24-hour), not " + time;
        return std::nullopt;
    }
    setting.weekday = -1;
    // The first three letters of the full name let "Thu" match beside the dialog's own spelling.
    // Without a match the weekday stays -1, which is refused below.
    for (int i = 0; i < 7; ++i)
        if (same_text(weekday, kAlarmWeekdays[i]) || same_text(weekday, kFullDays[i]) ||
            same_text(weekday, std::string(kFullDays[i], 3)))
            setting.weekday = i;
    if (setting.weekday < 0) {
        if (why) *why = "WEEKDAY must be one of Sun, Mon, Tue, Wed, Thr (or Thu), Fri, Sat, not " + weekday;
        return std::nullopt;
    }
    setting.mode = -1;
    // An index must be typed just as to_string writes it: "3" matches, "03" does not.
    for (int i = 0; i < static_cast<int>(kAlarmModes.size()); ++i)
        if (same_text(mode, kAlarmModes[i].text) || mode == std::to_string(i)) setting.mode = i;
    if (setting.mode < 0) {
        if (why) {
            *why = "MODE must be 0-4 or one of";
            for (const AlarmMode& m : kAlarmModes) *why += std::string(" \"") + m.text + "\"";
            *why += ", not " + mode;
        }
        return std::nullopt;
    }
    return setting;
}

// Both lists are indexed unchecked, so the setting must hold a valid weekday and mode, as those
// parse_alarm returns do.
std::string alarm_setting_text(const AlarmSetting& s) {
    char text[96];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %s, %s", s.hour, s.minute, s.second,
                  kAlarmWeekdays[s.weekday], kAlarmModes[s.mode].text);
    return text;
}

}  // namespace kt43x::ctl
