// A recorder behind the serial writer that takes register writes into its
// image and answers page reads from it at once, for the user memory editors.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "link/frame_sink.h"
#include "link/simulated_recorder.h"
#include "support/link_rig.h"

namespace kt43x::test {

struct WritingPort final : FrameSink {
    DeviceMemoryImage image{};
    std::vector<std::string> frames;
    ReceiveRing* ring = nullptr;
    bool silent = false;

    bool queue_byte(std::uint8_t b) override {
        frames.push_back(frame_text({b}));
        return true;
    }
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        frames.push_back(frame_text({b0, b1, b2}));
        if (silent) return true;
        if (b0 == 0x22) image[b1] = b2;
        SimulatedRecorder(image, *ring).receive_frame(b0, b1, b2);
        return true;
    }
};

struct UserMemoryRig : LinkRig {
    WritingPort port;

    explicit UserMemoryRig(const char* text = "ABC") {
        setUserMemory(text);
        port.ring = &link.transport.receive_ring();
        link.transport.route_to(DataSource::Kind::SerialPort);
        link.transport.attach_serial(&port);
    }
    void setUserMemory(const char* text) {
        std::memset(port.image.data() + 0x40, 0, kPageSize);
        std::memcpy(port.image.data() + 0x40, text, std::min(std::strlen(text), kPageSize));
    }
    std::string userMemory() const {
        return std::string(port.image.begin() + 0x40, port.image.begin() + 0x60);
    }
    // The frames the editor sent for a save of `text`: 32 writes, then the read back.
    static std::vector<std::string> saveFrames(const std::string& text) {
        std::vector<std::string> frames;
        for (std::size_t i = 0; i < kPageSize; ++i) {
            const auto byte = static_cast<std::uint8_t>(i < text.size() ? text[i] : 0);
            frames.push_back(frame_text({0x22, static_cast<std::uint8_t>(0x40 + i), byte}));
        }
        frames.push_back("33 00 40");
        return frames;
    }
};

}  // namespace kt43x::test
