// A few missions in a real archive file for the Archive window's tests and
// pictures: the fixture missions with their own serial number, start, sample
// count, temperatures and user memory, stored through the archive itself.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "archive/mission_archive.h"
#include "support/image_fixtures.h"

namespace kt43x::test {

struct ArchivedMission {
    std::uint8_t serialLast;  // last byte of the serial number
    std::uint8_t startDay;    // BCD day of the start stamp, March 2026
    std::uint16_t samples;
    double lowest, highest;  // the first and last sample, in degrees C (thresholds 10 and 30 C)
    const char* userMemory;
    bool kt431 = false;  // temperature, ADC 1 and 2: four-byte records
    const char* readUtc = "2026-03-21T08:00:00Z";
};

inline DeviceMemoryImage archived_mission_image(const ArchivedMission& m) {
    DeviceMemoryImage image = m.kt431 ? kt431_mission_image() : kt430_mission_image();
    image[reg::kSerialNumber + 7] = m.serialLast;
    image[reg::kMissionStartDay] = m.startDay;
    image[reg::kMissionSamples] = static_cast<std::uint8_t>(m.samples & 0xFF);
    image[reg::kMissionSamples + 1] = static_cast<std::uint8_t>(m.samples >> 8);
    // The alarms come from the samples beyond the thresholds alone.
    image[reg::kStatus] &= ~(status::kHighAlarm | status::kLowAlarm);
    std::uint8_t* user = image.data() + page::kUserMemory * kPageSize;
    std::memset(user, 0, kPageSize);
    std::memcpy(user, m.userMemory, std::strlen(m.userMemory));
    const int record = m.kt431 ? 4 : 1;
    for (int i = 0; i < m.samples; ++i) {
        const double celsius = m.lowest + (m.highest - m.lowest) * i / std::max(1, m.samples - 1);
        image[page::kDatalogFirst * kPageSize + i * record] = temperature_code(celsius);
    }
    return image;
}

// Newest start first: C, A, D, B. A has a second reading with more samples.
inline const std::vector<ArchivedMission>& archived_missions() {
    static const std::vector<ArchivedMission> missions = {
        {0x0F, 0x14, 123, 20.0, 25.0, "Cold chain A7", false, "2026-03-15T14:10:00Z"},  // A
        {0x10, 0x10, 40, 5.0, 12.0, "Dairy B2"},                                        // B: low alarm
        {0x11, 0x20, 9, 31.0, 33.0, "Vaccines lot 9"},                                  // C: high alarm
        {0x12, 0x12, 60, 15.0, 18.0, "Greenhouse", true},                               // D: a KT431
        {0x0F, 0x14, 130, 20.0, 25.0, "Cold chain A7", false, "2026-03-15T16:00:00Z"},  // A, read again
    };
    return missions;
}

// Stores the missions in the archive at url, in order; the results, or nothing and why.
inline std::optional<std::vector<archive::StoreResult>> fill_archive(
    const std::string& url, const std::vector<ArchivedMission>& missions, std::string* why) {
    auto archive = archive::open_archive(url, why);
    if (!archive) return std::nullopt;
    std::vector<archive::StoreResult> stored;
    for (const auto& m : missions) {
        archive::ReadingOrigin origin = archive::local_origin("kt43x");
        origin.readUtc = m.readUtc;
        auto result = archive->store(archived_mission_image(m), origin, why);
        if (!result) return std::nullopt;
        stored.push_back(*result);
    }
    return stored;
}

}  // namespace kt43x::test
