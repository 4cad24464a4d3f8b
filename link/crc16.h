// CRC-16 of a page answer: reflected x^16 + x^15 + x^2 + 1, initial 0, sent inverted.
#pragma once

#include <cstdint>
#include <span>

namespace kt43x {

std::uint16_t crc16_update(std::uint16_t r, std::uint8_t byte);

// The transmitted check value (0xFFFF - r) over the given bytes.
std::uint16_t crc16_check_value(std::span<const std::uint8_t> data);

}  // namespace kt43x
