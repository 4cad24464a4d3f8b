/*
 * Works the check out bit by bit, low bit first and without a table; crc16_check_value starts from
 * 0, so no bytes give 0xFFFF.
 */
#include "crc16.h"

namespace kt43x {

std::uint16_t crc16_update(std::uint16_t r, std::uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool x = ((r ^ byte) & 1) != 0;
        r >>= 1;
        if (x) r ^= 0xA001;
        byte >>= 1;
    }
    return r;
}

std::uint16_t crc16_check_value(std::span<const std::uint8_t> data) {
    std::uint16_t r = 0;
    for (std::uint8_t b : data) r = crc16_update(r, b);
    return static_cast<std::uint16_t>(0xFFFF - r);
}

}  // namespace kt43x
