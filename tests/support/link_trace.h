// A serial writer and a clock that write what happens, in order, into one
// trace: "22 0E 40", "pause 40", "A5". Lets a test read the exact wire
// sequence of a command with its pauses.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/frame_sink.h"
#include "link/link_clock.h"

namespace kt43x::test {

// A frame as the traces write it: "22 0E 40", "A5".
inline std::string frame_text(std::initializer_list<std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, text.empty() ? "%02X" : " %02X", b);
        text += hex;
    }
    return text;
}

class LinkTrace final : public FrameSink, public LinkClock {
public:
    bool queue_byte(std::uint8_t b) override {
        events.push_back(frame_text({b}));
        return true;
    }
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        events.push_back(frame_text({b0, b1, b2}));
        return true;
    }
    std::uint32_t tick_count() override { return now; }
    void pause(std::uint32_t ms) override {
        events.push_back("pause " + std::to_string(ms));
        now += ms;
    }
    // A deadline is written as the pause it stands for and, unless the test
    // moves time itself, has passed by the next step.
    std::uint32_t deadline_in(std::uint32_t ms) override {
        if (!time_held) {
            pause(ms);
            return now;
        }
        return now + ms;
    }

    std::vector<std::string> events;
    std::uint32_t now = 5000;
    bool time_held = false;
};

}  // namespace kt43x::test
