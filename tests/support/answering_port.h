// A recorder behind the serial writer: logs every frame ("22 0E 40", "A5")
// and answers page reads from its image at once.
#pragma once

#include <string>
#include <vector>

#include "link/frame_sink.h"
#include "link/simulated_recorder.h"
#include "link_trace.h"

namespace kt43x::test {

struct AnsweringPort final : FrameSink {
    DeviceMemoryImage image{};
    std::vector<std::string> frames;
    ReceiveRing* ring = nullptr;
    bool silent = false;  // takes the frames and never answers

    bool queue_byte(std::uint8_t b) override {
        frames.push_back(frame_text({b}));
        return true;
    }
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        frames.push_back(frame_text({b0, b1, b2}));
        if (!silent) SimulatedRecorder(image, *ring).receive_frame(b0, b1, b2);
        return true;
    }
    // The pages asked for ("33 08 00" asks for page 64), in order.
    std::vector<int> pages_read() const {
        std::vector<int> pages;
        for (const auto& f : frames)
            if (f.rfind("33 ", 0) == 0)
                pages.push_back(
                    (std::stoi(f.substr(3, 2), nullptr, 16) * 256 + std::stoi(f.substr(6, 2), nullptr, 16)) /
                    static_cast<int>(kPageSize));
        return pages;
    }
    // The frames other than page reads, in order.
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const auto& f : frames)
            if (f.rfind("33 ", 0) != 0) out.push_back(f);
        return out;
    }
};

}  // namespace kt43x::test
