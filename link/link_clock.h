// The engine's sense of time: a millisecond tick count and blocking pauses.
// Tests inject a clock that advances instantly and records every pause.
#pragma once

#include <cstdint>

namespace kt43x {

class LinkClock {
public:
    virtual ~LinkClock() = default;
    virtual std::uint32_t tick_count() = 0;  // wraps after 49.7 days
    virtual void pause(std::uint32_t ms) = 0;
};

class SystemClock final : public LinkClock {
public:
    static SystemClock& instance();
    std::uint32_t tick_count() override;
    void pause(std::uint32_t ms) override;
};

}  // namespace kt43x
