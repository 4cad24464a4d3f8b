// The emulated recorder behind the serial writer: it takes the frames as the
// recorder would (register writes change its memory), logs them, and answers
// page reads into the link's receive ring at once.
#pragma once

#include "emulator/emulated_recorder.h"
#include "emulator/frame_parser.h"
#include "support/answering_port.h"

namespace kt43x::test {

struct EmulatedPort final : PortStandIn {
    emu::EmulatedRecorder recorder;
    emu::FrameParser parser;

    explicit EmulatedPort(const DeviceMemoryImage& memory, RecorderModel model = RecorderModel::KT430)
        : recorder(model, memory) {}

    bool queue_byte(std::uint8_t b) override {
        frames.push_back(frame_text({b}));
        feed(b);
        return true;
    }
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        frames.push_back(frame_text({b0, b1, b2}));
        for (const std::uint8_t b : {b0, b1, b2}) feed(b);
        return true;
    }
    std::uint8_t at(std::uint8_t address) const { return recorder.memory()[address]; }

private:
    void feed(std::uint8_t b) {
        if (const auto frame = parser.feed(b, 0)) ring->append(recorder.handle(*frame));
    }
};

}  // namespace kt43x::test
