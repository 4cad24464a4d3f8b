// Recorders behind the serial writer: they log every frame ("22 0E 40",
// "A5") and answer into the link's receive ring at once.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "link/frame_sink.h"
#include "link/link_transport.h"
#include "link/simulated_recorder.h"
#include "link_trace.h"
#include "link_waits.h"

namespace kt43x::test {

// What every stand-in port shares: the log of the frames it took and its
// place behind the link.
struct PortStandIn : FrameSink {
    std::vector<std::string> frames;
    ReceiveRing* ring = nullptr;

    // Takes the link's serial route, as an opened port would.
    void plug_into(LinkTransport& transport) {
        ring = &transport.receive_ring();
        transport.route_to(DataSource::Kind::SerialPort);
        transport.attach_serial(this);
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
    int count(const std::string& frame) const { return int(std::count(frames.begin(), frames.end(), frame)); }
};

// Answers page reads from its image.
struct AnsweringPort final : PortStandIn {
    DeviceMemoryImage image{};
    bool silent = false;        // takes the frames and never answers
    bool keeps_writes = false;  // a register write ("22 0B 50") changes the image, as a recorder's memory

    AnsweringPort() = default;
    explicit AnsweringPort(const DeviceMemoryImage& memory) : image(memory) {}

    bool queue_byte(std::uint8_t b) override {
        frames.push_back(frame_text({b}));
        return true;
    }
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        frames.push_back(frame_text({b0, b1, b2}));
        if (silent) return true;
        if (keeps_writes && b0 == 0x22) image[b1] = b2;
        SimulatedRecorder(image, *ring).receive_frame(b0, b1, b2);
        return true;
    }
};

// Runs the queue dry, from an empty log; the writes it sent meanwhile.
inline std::vector<std::string> writes_until_dry(CommandQueue& queue, PortStandIn& port) {
    port.frames.clear();
    EXPECT_TRUE(run_queue_dry(queue));
    return port.writes();
}

}  // namespace kt43x::test
