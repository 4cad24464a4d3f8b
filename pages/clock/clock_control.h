// What the Date/Time page does with the recorder, without the window: the
// continuous read of the register page, the decoding of the clock and its
// alarm, and the write that clears the clock alarm flag. The alarm's texts
// and register bytes, which kt43xctl shares, are in mission/clock_alarm.
#pragma once

#include <array>
#include <string>

#include "link/command_queue.h"
#include "link/link_requests.h"
#include "mission/clock_alarm.h"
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

inline constexpr int kAlarmFlashMs = 700;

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
