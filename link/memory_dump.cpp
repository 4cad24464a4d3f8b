/*
 * Runs the dump as a sequence of ticks: begin() queues the end of mission and sets start_request_,
 * then tick() queues the page read, waits for it, copies the bytes to image_ and queues the
 * clean-up. run_memory_dump() repeats tick() at a steady pace until that finishes or the queue is
 * closing.
 */
#include "memory_dump.h"

#include <algorithm>

namespace kt43x {

void MemoryDump::begin() {
    queue_end_mission(queue_);
    start_request_ = true;
}

bool MemoryDump::tick() {
    queue_.debug().print(1, "CMemoryToFile tick");
    if (!queue_.engine_tick(hold_)) return false;
    if (start_request_ && read_.idle()) read_.queue(queue_);
    if (!read_.done()) return false;
    read_.set_idle();
    start_request_ = false;
    std::copy(read_.bytes().begin(), read_.bytes().end(), image_.begin());
    // Each dump writes back its own control register, never an older one.
    if (!(image_[reg::kStatus] & status::kMemoryCleared))
        queue_clear_start_enable(queue_, image_[reg::kControl]);
    return true;
}

bool run_memory_dump(MemoryDump& dump, CommandQueue& queue, std::uint32_t tick_ms,
                     const std::function<void(int)>& pages_read) {
    std::uint32_t next_tick = queue.clock().tick_count();
    int shown = -1;
    while (!queue.closing()) {
        const bool complete = dump.tick();
        if (dump.pages_read() != shown) pages_read(shown = dump.pages_read());
        if (complete) return true;
        // Advances from the previous due time, not from now, so delays don't add up: with 10 ms
        // ticks, a step taking 4 ms is followed by a 6 ms pause, and a late one by none.
        next_tick += tick_ms;
        const std::uint32_t now = queue.clock().tick_count();
        if (static_cast<std::int32_t>(next_tick - now) > 0) queue.clock().pause(next_tick - now);
    }
    return false;
}

int MemoryDump::progress_bar() const {
    const int last = read_.last_arrived();
    return last < 0 ? 0 : std::min(last + 1, kProgressMaximum);
}

}  // namespace kt43x
