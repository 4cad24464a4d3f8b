// The engine's sense of time: a millisecond tick count, the deadlines the
// engine's step checks, and the blocking pauses of the tools. Tests inject a
// clock that advances instantly and records every deadline and pause.
#pragma once

#include <cstdint>

namespace kt43x {

class LinkClock {
public:
    virtual ~LinkClock() = default;
    virtual std::uint32_t tick_count() = 0;  // wraps after 49.7 days
    virtual void pause(std::uint32_t ms) = 0;
    // The tick count ms from now, for a step to wait out.
    virtual std::uint32_t deadline_in(std::uint32_t ms) { return tick_count() + ms; }
};

class SystemClock final : public LinkClock {
public:
    static SystemClock& instance();
    std::uint32_t tick_count() override;
    void pause(std::uint32_t ms) override;
};

}  // namespace kt43x
