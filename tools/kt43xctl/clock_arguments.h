// The arguments of set-clock and set-alarm, read into what the Date/Time
// page's dialogs give; no I/O.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "link/command.h"
#include "link/device_memory.h"
#include "mission/clock_alarm.h"

namespace kt43x::ctl {

// "YYYY-MM-DD HH:MM:SS" of a year the recorder keeps (2000-2099), with its day of week.
std::optional<CalendarRecord> parse_clock_time(const std::string& text);
// A local date and time as the recorder takes it, with its day of week;
// nothing outside 2000-2099, the years its two-digit register holds.
std::optional<CalendarRecord> recorder_time_of(const std::tm& local, int milliseconds);
// The host's local date and time, as "Set To System Time" takes it.
std::optional<CalendarRecord> host_clock_now();
std::string clock_time_text(const CalendarRecord& time);
// The same time as the register page decodes it, and back (no milliseconds).
DeviceDateTime device_time_of(const CalendarRecord& time);
CalendarRecord calendar_record_of(const DeviceDateTime& time);

// TIME as HH:MM:SS (24-hour), WEEKDAY as the alarm dialog lists it ("Sun" ... "Thr" ...
// "Sat"), as "Thu" or in full ("Thursday"), MODE as its text or its list index 0-4; any case.
// Nothing, and why in *why, when one of them is not understood.
std::optional<AlarmSetting> parse_alarm(const std::string& time, const std::string& weekday,
                                        const std::string& mode, std::string* why);
std::string alarm_setting_text(const AlarmSetting& setting);

}  // namespace kt43x::ctl
