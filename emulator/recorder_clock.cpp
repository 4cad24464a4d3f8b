/*
 * Keeps a BCD calendar clock inside the recorder's register image and compares it with the alarm
 * registers. A tick goes on to the next larger field only when the smaller one wraps, so a tick
 * without a wrap writes a single register. No state lives outside the image: whatever was last
 * written to the registers is what the next tick and the alarm comparison work from.
 */
#include "emulator/recorder_clock.h"

namespace kt43x::emu {

int days_in_month(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    // The clock holds two year digits, so year 00 counts as a leap year, which is right for 2000.
    if (month == 2 && year % 4 == 0) return 29;
    return kDays[month - 1];
}

namespace {

// Steps one BCD register; returns true when it wrapped to `first`.
bool step(std::uint8_t& field, int first, int last) {
    const int value = bcd_decode(field);
    if (value >= last) {
        field = bcd_encode(first);
        return true;
    }
    field = bcd_encode(value + 1);
    return false;
}

}  // namespace

ClockTick tick_second(DeviceMemoryImage& m) {
    ClockTick tick;
    if (!step(m[reg::kClockSeconds], 0, 59)) return tick;
    tick.new_minute = true;
    if (!step(m[reg::kClockMinutes], 0, 59)) return tick;
    if (!step(m[reg::kClockHours], 0, 23)) return tick;

    // The weekday turns at every midnight and carries nowhere, so its wrap is ignored.
    step(m[reg::kClockDayOfWeek], 0, 6);
    const int year = bcd_decode(m[reg::kClockYear]);
    const int month = bcd_decode(m[reg::kClockMonth]);
    // The length is that of the month now ending: after 28 February the day becomes 29 in year 24
    // but wraps to 1 in year 23.
    if (!step(m[reg::kClockDay], 1, days_in_month(month, year))) return tick;
    if (!step(m[reg::kClockMonth], 1, 12)) return tick;
    step(m[reg::kClockYear], 0, 99);
    return tick;
}

bool alarm_matches(const DeviceMemoryImage& m) {
    if ((m[reg::kAlarmSeconds] & 0x7F) == 0x7F) return false;
    static constexpr std::uint8_t kPairs[][2] = {{reg::kAlarmSeconds, reg::kClockSeconds},
                                                 {reg::kAlarmMinutes, reg::kClockMinutes},
                                                 {reg::kAlarmHours, reg::kClockHours},
                                                 {reg::kAlarmDayOfWeek, reg::kClockDayOfWeek}};
    for (const auto& [alarm, clock] : kPairs) {
        const std::uint8_t a = m[alarm];
        // Alarm minutes of 0x30 match only at minute 30, while 0xB0 has the mask bit and matches
        // at any minute.
        if ((a & 0x80) == 0 && (a & 0x7F) != m[clock]) return false;
    }
    return true;
}

void set_clock(DeviceMemoryImage& m, const DeviceDateTime& t) {
    m[reg::kClockSeconds] = bcd_encode(t.second);
    m[reg::kClockMinutes] = bcd_encode(t.minute);
    m[reg::kClockHours] = bcd_encode(t.hour);
    m[reg::kClockDayOfWeek] = bcd_encode(t.day_of_week);
    m[reg::kClockDay] = bcd_encode(t.day);
    m[reg::kClockMonth] = bcd_encode(t.month);
    m[reg::kClockYear] = bcd_encode(t.year % 100);
}

}  // namespace kt43x::emu
