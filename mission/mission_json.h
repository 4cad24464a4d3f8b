// The whole mission of a recorder as one JSON object, `kt43xctl export
// mission`: what the recorder is and holds (model, serial, user memory,
// settings), every sample of its datalog in degrees C and volts, both
// histograms, the alarm log, the alarm flags and the statistics of each
// channel sampled. Its schema (draft-07) is mission_schema.json, compiled in.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/device_memory.h"

namespace kt43x {

// An archived reading the object was made from.
struct ArchivedReading {
    std::int64_t mission = 0, reading = 0;
    std::string sha256;
    std::string readTime;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
};

// The pages the object is made from besides the mission pages (registers,
// channel page, user memory, serial number), in order: the alarm log, the
// histograms of the model and the datalog pages that hold the records.
// enables: 0 on a KT430.
std::vector<int> mission_log_pages(std::span<const std::uint8_t, kPageSize> registers, RecorderModel model,
                                   std::uint8_t enables);

// The object, from a memory image holding at least the mission pages and
// those log pages; the model is the one its channel page shows.
nlohmann::json mission_json(const DeviceMemoryImage& memory,
                            const std::optional<ArchivedReading>& archived = std::nullopt);

// The JSON schema of the object.
std::string_view mission_schema();

}  // namespace kt43x
