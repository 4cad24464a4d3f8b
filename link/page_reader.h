// Reads memory pages through a Link the way the program does: requests on
// the queue, stepped one engine tick at a time, pausing the link's clock;
// for the tools and for threads of their own, never the window's thread.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "command_queue.h"

namespace kt43x {

// Steps the engine until done() holds; false when the user gave up on a silent recorder.
bool run_until(CommandQueue& queue, const std::function<bool()>& done, std::uint32_t tick_ms);

// The pages' bytes, or nothing when the user gave up on a silent recorder.
std::optional<std::vector<std::uint8_t>> read_pages(CommandQueue& queue, int first, int last, std::uint32_t tick_ms);

}  // namespace kt43x
