#include "clock_control.h"

namespace kt43x {

int alarm_mode_number(const ClockAlarm& alarm) {
    return alarm.seconds.masked * 8 + alarm.minutes.masked * 4 + alarm.hours.masked * 2 +
           alarm.day_of_week.masked;
}

std::string alarm_mode_text(int mode_number) {
    for (const AlarmMode& mode : kAlarmModes)
        if (mode.number == mode_number) return mode.text;
    return kUnknownAlarmMode;
}

std::string alarm_weekday_text(std::uint8_t day_byte) {
    static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    const int day = day_byte & 0x0F;
    return day < 7 ? kNames[day] : "---";
}

std::array<std::uint8_t, 4> alarm_write_bytes(const AlarmSetting& setting) {
    std::array<std::uint8_t, 4> bytes = {bcd_encode(setting.second), bcd_encode(setting.minute),
                                         bcd_encode(setting.hour), bcd_encode(setting.weekday)};
    const int mode = kAlarmModes.at(setting.mode).number;
    for (int i = 0; i < 4; ++i)
        if (mode & (8 >> i)) bytes[i] |= 0x80;
    return bytes;
}

bool queue_alarm_write(CommandQueue& queue, const AlarmSetting& setting) {
    const auto bytes = alarm_write_bytes(setting);
    for (int i = 0; i < 4; ++i)
        if (!queue_write_register(queue, static_cast<std::uint8_t>(reg::kAlarmSeconds + i), bytes[i]))
            return false;
    return true;
}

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
