// The recorder's clock alarm in the Date/Time page's words, and the register
// bytes its Set Alarm dialog writes: shared by the page and kt43xctl.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/command_queue.h"
#include "link/device_memory.h"

namespace kt43x {

inline constexpr const char* kMissionInProgressText = "Mission In Progress!  Action Cannot be Completed.";

// The alarm modes in the order of the alarm dialog's list, with the mode
// number their mask bits form (seconds x 8 + minutes x 4 + hours x 2 + day).
struct AlarmMode {
    const char* text;
    int number;
};
inline constexpr std::array<AlarmMode, 5> kAlarmModes = {{{"Alarm Once Per Second", 15},
                                                          {"Alarm When Minutes Match", 7},
                                                          {"Alarm When Min,Sec Match", 3},
                                                          {"Alarm When Hrs,Min,Sec Match", 1},
                                                          {"Alarm When Days,Hrs,Min,Sec Match", 0}}};
inline constexpr const char* kUnknownAlarmMode = "-------";
// The weekday list of the alarm dialog, 0 = Sunday.
inline constexpr std::array<const char*, 7> kAlarmWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                              "Thr", "Fri", "Sat"};

int alarm_mode_number(const ClockAlarm& alarm);
// The mode's text, or "-------" for a number no mode has.
std::string alarm_mode_text(int mode_number);
// "Sunday" to "Saturday" from the low nibble of the alarm day byte, else "---".
std::string alarm_weekday_text(std::uint8_t day_byte);

// What the alarm dialog gives: a time of day, the weekday list index and the mode list index.
struct AlarmSetting {
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;
    int mode = 0;
};
// The bytes for registers 0x07-0x0A: BCD values, bit 7 set in those the mode masks.
std::array<std::uint8_t, 4> alarm_write_bytes(const AlarmSetting& setting);
// The four register writes, 0x07 to 0x0A in that order; false when the ring refused one.
bool queue_alarm_write(CommandQueue& queue, const AlarmSetting& setting);

}  // namespace kt43x
