// A recorder that answers page reads from a fixed image and ignores every
// other frame, so the pages keep showing the same state.
#pragma once

#include <cstdint>

#include "device_memory.h"
#include "frame_sink.h"
#include "receive_ring.h"

namespace kt43x {

class SimulatedRecorder final : public FrameSink {
public:
    SimulatedRecorder(const DeviceMemoryImage& image, ReceiveRing& ring) : image_(image), ring_(ring) {}

    // Puts the whole 34-byte answer into the ring before it returns.
    void receive_frame(std::uint8_t first, std::uint8_t second, std::uint8_t third);

    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        receive_frame(b0, b1, b2);
        return true;
    }
    bool queue_byte(std::uint8_t) override { return true; }  // convert and clear need no answer

private:
    const DeviceMemoryImage& image_;
    ReceiveRing& ring_;
};

}  // namespace kt43x
