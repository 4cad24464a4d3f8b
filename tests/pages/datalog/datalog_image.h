// The fixture mission with that many samples, a datalog that tells them
// apart, and on a KT431 those channels.
#pragma once

#include <cstdint>

#include "mission/datalog_document.h"
#include "support/image_fixtures.h"

namespace kt43x::test {

inline DeviceMemoryImage datalog_image(RecorderModel model, std::uint32_t samples,
                                       std::uint8_t kt431Channels) {
    DeviceMemoryImage image = model == RecorderModel::KT431 ? kt431_mission_image() : kt430_mission_image();
    image[reg::kMissionSamples] = samples & 0xFF;
    image[reg::kMissionSamples + 1] = (samples >> 8) & 0xFF;
    image[reg::kMissionSamples + 2] = 0;
    for (int i = 0; i < datalog::kDatalogBytes; ++i)
        image[page::kDatalogFirst * kPageSize + i] = static_cast<std::uint8_t>(100 + i % 40);
    if (model == RecorderModel::KT431) image[reg::kChannelEnable] = kt431Channels;
    return image;
}

}  // namespace kt43x::test
