// Images of different missions for the archive tests: the fixture missions
// with another serial number, start, rate or sample count.
#pragma once

#include <cstdint>
#include <string>

#include "link/device_memory.h"
#include "support/image_fixtures.h"

namespace kt43x::test {

struct MissionVariant {
    bool kt431 = false;
    std::uint8_t serialLast = 0x0F;   // last byte of the serial number
    std::uint8_t startDay = 0x14;     // BCD day of the start stamp (March 2026)
    std::uint8_t rate = 10;           // minutes
    std::uint16_t samples = 123;
};

inline DeviceMemoryImage mission_image(const MissionVariant& v) {
    DeviceMemoryImage image = v.kt431 ? kt431_mission_image() : kt430_mission_image();
    image[reg::kSerialNumber + 7] = v.serialLast;
    image[reg::kMissionStartDay] = v.startDay;
    image[reg::kSampleRate] = v.rate;
    image[reg::kMissionSamples] = static_cast<std::uint8_t>(v.samples & 0xFF);
    image[reg::kMissionSamples + 1] = static_cast<std::uint8_t>(v.samples >> 8);
    image[reg::kMissionSamples + 2] = 0;
    return image;
}

}  // namespace kt43x::test
