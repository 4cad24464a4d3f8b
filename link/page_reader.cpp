#include "page_reader.h"

#include "link_requests.h"

namespace kt43x {

bool run_until(CommandQueue& queue, const std::function<bool()>& done, std::uint32_t tick_ms) {
    // An image completes a read in the first step; a line is paced by the
    // tick, and sleeps through the settle of a port just opened.
    while (!done() && queue.engine_tick()) {
        if (done()) break;
        if (const std::uint32_t wait = queue.engine_wait_ms())
            queue.clock().pause(wait);
        else if (!queue.answer_waiting() && tick_ms > 0)
            queue.clock().pause(tick_ms);
    }
    // The engine stops for good once the user chose to leave.
    return done();
}

std::optional<std::vector<std::uint8_t>> read_pages(CommandQueue& queue, int first, int last,
                                                    std::uint32_t tick_ms) {
    PageRead read(first, last);
    read.queue(queue);
    if (!run_until(
            queue, [&] { return read.done(); }, tick_ms))
        return std::nullopt;
    return std::vector<std::uint8_t>(read.bytes().begin(), read.bytes().end());
}

}  // namespace kt43x
