// Memory images built in code for the tests.
#pragma once

#include <vector>

#include "link/device_memory.h"

namespace kt43x::test {

// Every byte differs from its neighbours and from the same offset of other pages.
DeviceMemoryImage patterned_image();

// A KT430 in the middle of a mission: clock 2026-03-15 14:05:09 (Sunday),
// thresholds 10.0 C and 30.0 C, rate 10 min, delay 300, mission started
// 2026-03-14 09:30, 123 mission samples, 4567 device samples, serial 01 02 0A 0B 0C 0D 0E 0F,
// user memory "Cold chain A7".
DeviceMemoryImage kt430_mission_image();

// The same with analog readings, thresholds and channel enable of a KT431.
DeviceMemoryImage kt431_mission_image();

// A recorder's answer to a read of that page: 32 bytes, then the check value low byte first.
std::vector<std::uint8_t> page_answer(const DeviceMemoryImage& image, int page);

}  // namespace kt43x::test
