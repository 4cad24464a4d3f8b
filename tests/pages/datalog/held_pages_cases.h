// Missions of every length that matters to the datalog read, on each record
// size, with the datalog pages that hold their records; the read of the page
// and of the tool must fetch those and decode as a read of all 64 does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "mission/datalog_document.h"
#include "support/image_fixtures.h"

namespace kt43x::test::held_pages {

struct Layout {
    const char* name;
    RecorderModel model;
    std::uint8_t enables;  // KT431
};

inline constexpr std::uint8_t kTwo = channel::kTemperature | channel::kAnalog1;
inline constexpr std::uint8_t kThree = kTwo | channel::kAnalog2;

// The record sizes: one byte (KT430), two and four bytes (KT431).
inline constexpr Layout kLayouts[] = {
    {"KT430", RecorderModel::KT430, 0},
    {"KT431 temperature and ADC 1", RecorderModel::KT431, kTwo},
    {"KT431 three channels", RecorderModel::KT431, kThree},
};

struct MissionCase {
    std::uint32_t samples;
    bool rollOver;
    int pages[std::size(kLayouts)];  // datalog pages held, per layout
};

inline constexpr MissionCase kMissions[] = {
    {0, false, {0, 0, 0}},       {1, false, {1, 1, 1}},       {31, false, {1, 2, 4}},
    {32, false, {1, 2, 4}},      {33, false, {2, 3, 5}},      {300, false, {10, 19, 38}},
    {2047, false, {64, 64, 64}}, {2048, false, {64, 64, 64}}, {2049, false, {64, 64, 64}},
    {3001, true, {64, 64, 64}},  // rolled over on every layout
};

inline std::string CaseName(const Layout& layout, const MissionCase& mission) {
    return std::string(layout.name) + ", " + std::to_string(mission.samples) +
           (mission.rollOver ? " samples rolled over" : " samples");
}

// A mission image whose every datalog byte is set and crosses both
// thresholds, so a page left out or a byte taken from beyond the records shows.
inline DeviceMemoryImage MissionImage(const Layout& layout, const MissionCase& mission) {
    DeviceMemoryImage image =
        layout.model == RecorderModel::KT431 ? kt431_mission_image() : kt430_mission_image();
    for (int i = 0; i < 3; ++i) image[reg::kMissionSamples + i] = mission.samples >> (8 * i) & 0xFF;
    image[reg::kControl] = mission.rollOver ? control::kRollover : 0;
    if (layout.model == RecorderModel::KT431) image[reg::kChannelEnable] = layout.enables;
    for (int i = 0; i < datalog::kDatalogBytes; ++i)
        image[page::kDatalogFirst * kPageSize + i] = static_cast<std::uint8_t>(60 + (i * 7 + i / 32) % 140);
    return image;
}

// One mission on one layout, as the tests go through them.
struct HeldCase {
    const Layout& layout;
    const MissionCase& mission;
    int logPages;  // the datalog pages that hold its records
    std::string name = CaseName(layout, mission);
    DeviceMemoryImage image = MissionImage(layout, mission);
    bool kt431() const { return layout.model == RecorderModel::KT431; }
};

// Every mission on each of those layouts (indexes into kLayouts).
inline std::vector<HeldCase> HeldCases(const std::vector<std::size_t>& layouts = {0, 1, 2}) {
    std::vector<HeldCase> cases;
    for (const std::size_t l : layouts)
        for (const MissionCase& mission : kMissions)
            cases.push_back({kLayouts[l], mission, mission.pages[l]});
    return cases;
}

// The pages a read asks for: the register, channel (KT431), user memory and
// serial pages, then the datalog pages held.
inline std::vector<int> PagesRead(bool channelPage, int logPages) {
    std::vector<int> pages = {page::kRegisters};
    if (channelPage) pages.push_back(page::kAnalog);
    pages.insert(pages.end(), {page::kUserMemory, page::kSerial});
    for (int p = 0; p < logPages; ++p) pages.push_back(page::kDatalogFirst + p);
    return pages;
}

// What a read of every page gives: the whole image decoded.
inline kt43x::Mission FullRead(const DeviceMemoryImage& image, RecorderModel model) {
    return datalog::decode_datalog(image, model);
}

}  // namespace kt43x::test::held_pages
