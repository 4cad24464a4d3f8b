// What the Date/Time page does with the recorder, without the window: the
// continuous read of the register page, the decoding of the clock and its
// alarm, the write that clears the clock alarm flag, and the register bytes
// of the clock and alarm settings.
#pragma once

#include <array>
#include <string>

#include "link/command_queue.h"
#include "link/link_requests.h"
#include "pages/common/pages_layer.h"

namespace kt43x {

// Control numbers of the page, as its template names them.
namespace clock_ctrl {
inline constexpr int kTime = 1013, kCalendarFrame = 1018, kSetDateTime = 1016;
inline constexpr int kAlarmTime = 1015, kSetAlarm = 1063, kAlarmMode = 1064, kAlarmWeekday = 1066;
inline constexpr int kAlarmLamp = 1019, kTwelveHour = 1017, kTwentyFourHour = 1027, kHelp = 57670;
// Placeholders of the template with no part to play.
inline constexpr std::array<int, 12> kUnused = {1010, 1011, 1012, 1014, 1026, 1020,
                                                1021, 1022, 1023, 1024, 1025, 1042};
}  // namespace clock_ctrl

inline constexpr const char* kMissionInProgressText = "Mission In Progress!  Action Cannot be Completed.";
inline constexpr int kAlarmFlashMs = 700;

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

struct ClockView {
    bool read = false;  // nothing to show before the first decoded read
    DeviceDateTime device_time;
    int alarm_hour = 0, alarm_minute = 0, alarm_second = 0;
    std::string alarm_mode;
    std::string alarm_weekday;
    bool alarm_fired = false;  // the refresh just saw the clock alarm flag
};

class ClockControl {
public:
    explicit ClockControl(CommandQueue& queue) : queue_(queue) {}

    // The page's cycle, after the engine step of a tick while the page is
    // active and the queue is free. True when it decoded a read, so the view has news.
    bool refresh_cycle();
    const ClockView& view() const { return view_; }
    bool mission_in_progress() const { return mission_in_progress_; }
    // The recorder's clock as last decoded, all zero before the first read:
    // the starting value of both dialogs.
    CalendarRecord device_record() const;

    bool set_clock(const CalendarRecord& time) { return queue_write_rtc(queue_, time); }
    bool set_alarm(const AlarmSetting& setting) { return queue_alarm_write(queue_, setting); }

private:
    CommandQueue& queue_;
    PageRead registers_{page::kRegisters, page::kRegisters};
    ClockView view_;
    bool mission_in_progress_ = false;
};

}  // namespace kt43x
