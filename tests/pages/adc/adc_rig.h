// A KT431's memory with analog readings, thresholds and alarm flags
// that tell every byte apart.
#pragma once

#include <cstring>

#include "support/image_fixtures.h"

namespace kt43x::test {

// Readings 125, 255, 0; thresholds 10 to 60 in register order (channel 1
// low, high, channel 2 low, high, ...); alarms channel 1 high, channel 2 low, channel 3 low.
inline DeviceMemoryImage adc_image(std::uint8_t status = 0x00) {
    DeviceMemoryImage image = kt431_mission_image();
    const std::uint8_t analog[11] = {125, 255, 0, 10, 20, 30, 40, 50, 60, 0x70, 0x20 | 0x10 | 0x04};
    std::memcpy(image.data() + reg::kAnalogReading1, analog, sizeof analog);
    image[reg::kStatus] = status;
    return image;
}

}  // namespace kt43x::test
