/*
 * Reads the recorder's register page over and over and decodes its clock and alarm into the view.
 * refresh_cycle() queues a read when none is under way and gives true when one has been decoded;
 * device_record() and mission_in_progress() answer from that last read.
 */
#include "clock_control.h"

namespace kt43x {

CalendarRecord ClockControl::device_record() const {
    if (!view_.read) return {};
    const DeviceDateTime& t = view_.device_time;
    auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
    return {u16(t.year), u16(t.month),  u16(t.day_of_week), u16(t.day),
            u16(t.hour), u16(t.minute), u16(t.second),      0};
}

bool ClockControl::refresh_cycle() {
    if (registers_.idle()) registers_.queue(queue_);
    if (!registers_.done()) return false;
    registers_.set_idle();
    const auto regs = registers_.page();
    const std::uint8_t status = regs[reg::kStatus];
    mission_in_progress_ = (status & status::kMissionInProgress) != 0;
    view_.alarm_fired = (status & status::kClockAlarm) != 0;
    // Only the alarm bit is cleared; the rest of the status goes back as read. The write is queued
    // ahead of the next read, so that one alarm is not reported again and again.
    if (view_.alarm_fired)
        queue_status_register(queue_, static_cast<std::uint8_t>(status & ~status::kClockAlarm));

    view_.device_time = decode_clock(regs);
    const ClockAlarm alarm = decode_alarm(regs);
    view_.alarm_hour = alarm.hours.value;
    view_.alarm_minute = alarm.minutes.value;
    view_.alarm_second = alarm.seconds.value;
    view_.alarm_mode = alarm_mode_text(alarm_mode_number(alarm));
    view_.alarm_weekday = alarm_weekday_text(regs[reg::kAlarmDayOfWeek]);
    view_.read = true;
    return true;
}

}  // namespace kt43x
