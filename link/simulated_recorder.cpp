#include "simulated_recorder.h"

#include "crc16.h"

namespace kt43x {

void SimulatedRecorder::receive_frame(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    if (first != 0x33) return;
    const std::size_t offset = second * 256u + third;
    if (offset + kPageSize > image_.size()) return;  // not a page address: no answer, as a silent recorder
    const std::span<const std::uint8_t> data(image_.data() + offset, kPageSize);
    ring_.append(data);
    const std::uint16_t check = crc16_check_value(data);
    ring_.append(static_cast<std::uint8_t>(check & 0xFF));
    ring_.append(static_cast<std::uint8_t>(check >> 8));
}

}  // namespace kt43x
