/*
 * Reads the pages from registers to user memory, then the serial page, and decodes them into the
 * model and summary; if either read gives nothing, so does the whole.
 */
#include "mission_pages.h"

#include "commands.h"
#include "page_reader.h"

namespace kt43x::ctl {

std::optional<MissionPages> read_mission_pages(CommandQueue& queue) {
    const auto first = read_pages(queue, page::kRegisters, page::kUserMemory, kTickMs);
    if (!first) return std::nullopt;
    const auto serial = read_pages(queue, page::kSerial, page::kSerial, kTickMs);
    if (!serial) return std::nullopt;
    const std::span<const std::uint8_t> pages(*first);
    MissionPages read;
    // The first read is contiguous from the register page, so channels start at kPageSize and user
    // memory at twice that.
    const auto channels = pages.subspan<kPageSize, kPageSize>();
    read.model = detect_model(channels);
    read.summary = decode_mission_summary(
        pages.subspan<0, kPageSize>(), read.model == RecorderModel::KT431 ? channel_enables(channels) : 0,
        pages.subspan<2 * kPageSize, kPageSize>(),
        std::span<const std::uint8_t, kPageSize>(serial->data(), kPageSize));
    return read;
}

}  // namespace kt43x::ctl
