// A clock for tests: time moves only when told to, when the engine pauses, or
// to a deadline the engine sets (so it has passed at the next step); every
// pause and deadline is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "link/link_clock.h"

namespace kt43x::test {

class ManualClock final : public LinkClock {
public:
    explicit ManualClock(std::uint32_t start = 1000) : now_(start) {}
    std::uint32_t tick_count() override { return now_; }
    void pause(std::uint32_t ms) override {
        pauses.push_back(ms);
        now_ += ms;
    }
    std::uint32_t deadline_in(std::uint32_t ms) override {
        if (time_held) return now_ + ms;
        pause(ms);
        return now_;
    }
    void advance(std::uint32_t ms) { now_ += ms; }

    std::vector<std::uint32_t> pauses;
    bool time_held = false;  // deadlines wait for advance() instead

private:
    std::uint32_t now_;
};

}  // namespace kt43x::test
