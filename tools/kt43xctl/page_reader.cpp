#include "page_reader.h"

#include "link/link_requests.h"

namespace kt43x::ctl {

std::optional<std::vector<std::uint8_t>> read_pages(Link& link, int first, int last, std::uint32_t tick_ms) {
    PageRead read(first, last);
    read.queue(link);
    while (!read.done() && link.engine_tick()) {
        // A simulated recorder has answered already; only a real line needs the tick.
        if (!read.done() && link.com_in_queued() == 0 && tick_ms > 0) link.clock().pause(tick_ms);
    }
    // The engine stops for good once the user chose to leave.
    if (!read.done()) return std::nullopt;
    return std::vector<std::uint8_t>(read.bytes().begin(), read.bytes().end());
}

}  // namespace kt43x::ctl
