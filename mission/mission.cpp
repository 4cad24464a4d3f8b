/*
 * Reads and decodes the pages that describe a mission. MissionPagesRead fetches them, place_pages
 * puts them into a memory image, and decode_mission_pages makes the Mission from that image.
 */
#include "mission.h"

#include <algorithm>

namespace kt43x {

namespace {

std::vector<int> mission_page_numbers(std::optional<RecorderModel> model) {
    // An unknown model compares unequal and so gets the list with the channel page, which model()
    // needs to detect it.
    if (model == RecorderModel::KT430) return {page::kRegisters, page::kUserMemory, page::kSerial};
    return {page::kRegisters, page::kAnalog, page::kUserMemory, page::kSerial};
}

}  // namespace

void place_pages(DeviceMemoryImage& memory, const PageRead& read) {
    for (int i = 0; i < read.size(); ++i)
        std::ranges::copy(read.page(i), memory.begin() + read.number(i) * kPageSize);
}

Mission decode_mission_pages(const DeviceMemoryImage& memory, RecorderModel model) {
    Mission m;
    m.model = model;
    const auto channels = memory_page(memory, page::kAnalog);
    if (model == RecorderModel::KT431) {
        m.channelEnables = channel_enables(channels);
        // The register's address counts from the start of memory, the span from the start of its
        // page.
        constexpr int kThresholdsAt = reg::kAnalogThresholds - page::kAnalog * kPageSize;
        std::copy_n(channels.begin() + kThresholdsAt, m.analogThresholds.size(), m.analogThresholds.begin());
    }
    // Comes after the channel enables are set, since it takes them; a KT430 passes 0.
    m.summary =
        decode_mission_summary(memory_page(memory, page::kRegisters), m.channelEnables,
                               memory_page(memory, page::kUserMemory), memory_page(memory, page::kSerial));
    return m;
}

MissionPagesRead::MissionPagesRead(std::optional<RecorderModel> model)
    : model_(model), read_(mission_page_numbers(model)) {}

RecorderModel MissionPagesRead::model() const {
    return model_ ? *model_ : detect_model(read_.numbered(page::kAnalog));
}

std::string serial_digits(const Mission& m) {
    std::string digits = m.summary.serial;
    std::erase(digits, ' ');
    return digits;
}

std::uint8_t MissionPagesRead::channel_enables() const {
    // Qualified because the member's own name hides the free function.
    return model() == RecorderModel::KT431 ? kt43x::channel_enables(read_.numbered(page::kAnalog)) : 0;
}

}  // namespace kt43x
