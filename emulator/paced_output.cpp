/*
 * Gives each byte a due time and keeps it queued until consume() removes it, so a partial write
 * loses nothing.
 */
#include "emulator/paced_output.h"

#include <algorithm>

namespace kt43x::emu {

void PacedOutput::push(std::span<const std::uint8_t> bytes, std::int64_t now_us) {
    if (now_us >= line_free_us_) {
        busy_since_us_ = now_us;
        busy_bytes_ = 0;
    }
    for (std::uint8_t b : bytes) {
        // Counting from the start of the busy stretch keeps rounding from adding up: at 9600 baud
        // three bytes are due after 1042, 2084 and 3125 microseconds. A baud of 0 makes them due
        // at once.
        ++busy_bytes_;
        // Ten bits a byte (start, 8 data, stop), rounded up to the microsecond.
        const std::int64_t on_line = baud_ > 0 ? (busy_bytes_ * 10'000'000 + baud_ - 1) / baud_ : 0;
        line_free_us_ = busy_since_us_ + on_line;
        queue_.push_back({b, line_free_us_});
    }
}

std::optional<std::int64_t> PacedOutput::next_due() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.front().due_us;
}

std::vector<std::uint8_t> PacedOutput::due(std::int64_t now_us) const {
    std::vector<std::uint8_t> bytes;
    for (const Pending& p : queue_) {
        // Due times never decrease along the queue, so the first byte not yet due ends the search.
        if (p.due_us > now_us) break;
        bytes.push_back(p.byte);
    }
    return bytes;
}

void PacedOutput::consume(std::size_t count) {
    queue_.erase(queue_.begin(),
                 queue_.begin() + static_cast<std::ptrdiff_t>(std::min(count, queue_.size())));
}

void PacedOutput::clear() {
    queue_.clear();
    busy_bytes_ = 0;
    line_free_us_ = 0;
}

}  // namespace kt43x::emu
