// The 1024-byte ring that page answers arrive in. One producer (the serial
// reader thread or a simulated recorder) moves only the write index; one
// consumer (the engine) moves only the read index, so no lock is needed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace kt43x {

class ReceiveRing {
public:
    static constexpr std::uint32_t kSize = 1024;

    // Producer side. Bytes that would overrun unread data are dropped, so the
    // count never lies; a flush before each frame keeps the ring near empty.
    void append(std::span<const std::uint8_t> bytes);
    void append(std::uint8_t byte) { append(std::span<const std::uint8_t>(&byte, 1)); }

    // Consumer side.
    std::uint32_t count() const;
    int take();  // -1 (low byte 0xFF) when empty
    // Discards every unread byte by moving the read index up to the write index.
    void flush();

    // Only while no producer runs (port open, tests).
    void reset(std::uint32_t write_index = 0, std::uint32_t read_index = 0);

private:
    std::array<std::uint8_t, kSize> bytes_{};
    std::atomic<std::uint32_t> write_{0};
    std::atomic<std::uint32_t> read_{0};
};

}  // namespace kt43x
