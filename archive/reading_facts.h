// What the archive keeps of a memory image besides its bytes: the mission it
// belongs to (model, serial number, start stamp, sample rate) and the summary
// columns searched without decoding, all from the one mission value.
#pragma once

#include "archive_layer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/device_memory.h"

namespace kt43x::archive {

struct MissionKey {
    RecorderModel model = RecorderModel::KT430;
    std::string serial;       // 16 hex digits in memory order
    std::string startStamp;   // the start stamp's five bytes as 10 hex digits, as the recorder holds them
    int sampleRate = 0;       // minutes
    bool operator==(const MissionKey&) const = default;
};

struct ReadingSummary {
    std::optional<std::string> start;               // ISO 8601 "YYYY-MM-DDTHH:MM", the recorder's clock
    std::optional<std::string> firstSample, lastSample;  // the same form
    std::uint32_t samples = 0;
    // The temperature channel in degrees C; none without temperature samples.
    std::optional<double> minimum, maximum, mean, meanKinetic;
    bool highAlarm = false, lowAlarm = false;  // as the reports say them
    std::string userMemory;                    // UTF-8
};

struct ReadingFacts {
    MissionKey key;
    ReadingSummary summary;
    std::string sha256;  // of the 6144 bytes, 64 lower-case hex digits
};

ReadingFacts reading_facts(const DeviceMemoryImage& image);

// SHA-256 as 64 lower-case hex digits: of images, and of the audit trail's entries.
std::string sha256_hex(std::string_view bytes);

// The model that model_name() names.
std::optional<RecorderModel> model_of_name(const std::string& name);

}  // namespace kt43x::archive
