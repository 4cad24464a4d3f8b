// The recorder's real-time clock, kept as BCD in registers 0x00-0x06, and
// its alarm match against registers 0x07-0x0A.
#pragma once

#include "link/device_memory.h"

namespace kt43x::emu {

struct ClockTick {
    bool new_minute = false;  // seconds went from 59 to 00
};

// Advances the clock by one second with carries into minutes, hours, days,
// months and years (2000-2099, leap every fourth year). Field values out of
// range carry as if they were the top of their range.
ClockTick tick_second(DeviceMemoryImage& memory);

// True when every field without its mask bit equals the clock. An alarm
// whose seconds byte reads 0x7F without the mask bit is unset and never matches.
bool alarm_matches(const DeviceMemoryImage& memory);

void set_clock(DeviceMemoryImage& memory, const DeviceDateTime& time);

int days_in_month(int month, int year);

}  // namespace kt43x::emu
