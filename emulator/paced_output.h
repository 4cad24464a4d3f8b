// Holds answer bytes until a UART at the given baud rate (8N1, ten bits a
// byte) would have finished sending each of them.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace kt43x::emu {

class PacedOutput {
public:
    explicit PacedOutput(int baud) : baud_(baud) {}

    // Queues bytes behind those still waiting; times are in microseconds.
    void push(std::span<const std::uint8_t> bytes, std::int64_t now_us);

    // The time the first waiting byte is due, or nothing when none waits.
    std::optional<std::int64_t> next_due() const;

    // The waiting bytes that are due at `now_us`, oldest first; they stay
    // queued until consume() is told how many left.
    std::vector<std::uint8_t> due(std::int64_t now_us) const;
    void consume(std::size_t count);

    // The line went away: what was not yet sent is lost.
    void clear();

private:
    struct Pending {
        std::uint8_t byte;
        std::int64_t due_us;
    };
    int baud_;
    // The line has been busy since this time with this many bytes; kept as a
    // count so the byte times do not drift.
    std::int64_t busy_since_us_ = 0;
    std::int64_t busy_bytes_ = 0;
    std::int64_t line_free_us_ = 0;
    std::deque<Pending> queue_;
};

}  // namespace kt43x::emu
