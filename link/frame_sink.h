// Where the link's frames go: the serial transport's writer queue, or one of
// the simulated recorders. One interface, so the link chooses its sink in one place.
#pragma once

#include <cstdint>

namespace kt43x {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Each returns false when the frame could not be taken; it is then dropped.
    virtual bool queue_byte(std::uint8_t b) = 0;
    virtual bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) = 0;
};

}  // namespace kt43x
