// Where frames for a real recorder go: the serial transport's writer queue.
#pragma once

#include <cstdint>

namespace kt43x {

class SerialWriter {
public:
    virtual ~SerialWriter() = default;
    // Each returns false when the request could not be stored; it is then dropped.
    virtual bool queue_byte(std::uint8_t b) = 0;
    virtual bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) = 0;
};

}  // namespace kt43x
