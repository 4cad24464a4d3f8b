#include "page_reader.h"

#include "link/link_requests.h"

namespace kt43x::ctl {

std::optional<std::vector<std::uint8_t>> read_pages(Link& link, int first, int last, std::uint32_t tick_ms) {
    PageRead read(first, last);
    read.queue(link);
    // An image completes the read in the first step; a line is paced by the
    // tick, and sleeps through the settle of a port just opened.
    while (!read.done() && link.engine_tick()) {
        if (read.done()) break;
        if (const std::uint32_t wait = link.engine_wait_ms())
            link.clock().pause(wait);
        else if (link.com_in_queued() == 0 && tick_ms > 0)
            link.clock().pause(tick_ms);
    }
    // The engine stops for good once the user chose to leave.
    if (!read.done()) return std::nullopt;
    return std::vector<std::uint8_t>(read.bytes().begin(), read.bytes().end());
}

}  // namespace kt43x::ctl
