/*
 * Translates the clock alarm between register bytes, mode numbers and the dialog's text, and
 * queues the four bytes that set it.
 */
#include "clock_alarm.h"

#include "link/link_requests.h"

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
    // The mask drops bit 7, which alarm_write_bytes() may set, so 0x83 still reads as Wednesday.
    const int day = day_byte & 0x0F;
    return day < 7 ? kNames[day] : "---";
}

std::array<std::uint8_t, 4> alarm_write_bytes(const AlarmSetting& setting) {
    std::array<std::uint8_t, 4> bytes = {bcd_encode(setting.second), bcd_encode(setting.minute),
                                         bcd_encode(setting.hour), bcd_encode(setting.weekday)};
    const int mode = kAlarmModes.at(setting.mode).number;
    // 8 >> i follows the byte order seconds, minutes, hours, weekday: mode 3 is 2 + 1, so the hour
    // and weekday bytes get bit 7.
    for (int i = 0; i < 4; ++i)
        if (mode & (8 >> i)) bytes[i] |= 0x80;
    return bytes;
}

bool queue_alarm_write(CommandQueue& queue, const AlarmSetting& setting) {
    const auto bytes = alarm_write_bytes(setting);
    // The first refusal ends the loop, and the writes already queued are not withdrawn here.
    for (int i = 0; i < 4; ++i)
        if (!queue_write_register(queue, static_cast<std::uint8_t>(reg::kAlarmSeconds + i), bytes[i]))
            return false;
    return true;
}

}  // namespace kt43x
