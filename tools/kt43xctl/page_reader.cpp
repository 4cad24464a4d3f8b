#include "page_reader.h"

namespace kt43x::ctl {

std::optional<std::vector<std::uint8_t>> read_pages(Link& link, int first, int last, std::uint32_t tick_ms) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(last - first + 1) * kPageSize);
    std::uint8_t first_page = static_cast<std::uint8_t>(first);
    std::uint8_t last_page = static_cast<std::uint8_t>(last);
    std::int32_t flag = kCompletionIdle;
    bool closed = false;
    link.set_close_request_handler([&closed] { closed = true; });
    link.Cmd_Insert(CMD_READ_PAGE, buffer.data(), &first_page, &last_page, nullptr, &flag);
    while (flag != kCompletionDone && !closed) {
        link.Cmd_Process();
        // A simulated recorder has answered already; only a real line needs the tick.
        if (flag != kCompletionDone && link.com_in_queued() == 0 && tick_ms > 0) link.clock().pause(tick_ms);
    }
    link.set_close_request_handler(nullptr);
    if (closed) return std::nullopt;
    return buffer;
}

}  // namespace kt43x::ctl
