// A recorder that answers page reads from a fixed image and ignores every
// other frame, so the pages keep showing the same state.
#pragma once

#include <cstdint>

#include "device_memory.h"
#include "receive_ring.h"

namespace kt43x {

class SimulatedRecorder {
public:
    SimulatedRecorder(const DeviceMemoryImage& image, ReceiveRing& ring) : image_(image), ring_(ring) {}

    // Puts the whole 34-byte answer into the ring before it returns.
    void receive_frame(std::uint8_t first, std::uint8_t second, std::uint8_t third);

private:
    const DeviceMemoryImage& image_;
    ReceiveRing& ring_;
};

}  // namespace kt43x
