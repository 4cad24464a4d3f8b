/*
 * Equal indices mean an empty ring, so one slot stays unused and at most 1023 bytes fit. Each side
 * publishes its own index with release and reads the other's with acquire, which makes the bytes
 * visible before the index that covers them.
 */
#include "receive_ring.h"

namespace kt43x {

void ReceiveRing::append(std::span<const std::uint8_t> bytes) {
    std::uint32_t w = write_.load(std::memory_order_relaxed);
    const std::uint32_t r = read_.load(std::memory_order_acquire);
    for (std::uint8_t b : bytes) {
        const std::uint32_t next = (w + 1) % kSize;
        if (next == r) break;
        bytes_[w] = b;
        w = next;
    }
    // Published once, after the whole batch is stored.
    write_.store(w, std::memory_order_release);
}

std::uint32_t ReceiveRing::count() const {
    const std::uint32_t w = write_.load(std::memory_order_acquire);
    const std::uint32_t r = read_.load(std::memory_order_relaxed);
    // Past the wrap, w = 3 and r = 1020 give 3 + 1024 - 1020 = 7.
    return w >= r ? w - r : w + kSize - r;
}

int ReceiveRing::take() {
    const std::uint32_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return -1;
    const int b = bytes_[r];
    read_.store((r + 1) % kSize, std::memory_order_release);
    return b;
}

void ReceiveRing::flush() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

void ReceiveRing::reset(std::uint32_t write_index, std::uint32_t read_index) {
    write_.store(write_index % kSize);
    read_.store(read_index % kSize);
}

}  // namespace kt43x
