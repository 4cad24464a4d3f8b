// A clock for tests: time moves only when told to or when the engine pauses,
// and every pause is recorded.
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
    void advance(std::uint32_t ms) { now_ += ms; }

    std::vector<std::uint32_t> pauses;

private:
    std::uint32_t now_;
};

}  // namespace kt43x::test
