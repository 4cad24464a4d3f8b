// What the commands that write to a recorder share: an image takes no
// writes, so writing one would only pretend to work, and what was written is
// read back behind the writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/command_queue.h"
#include "link/device_memory.h"

namespace kt43x::ctl {

// 0 for a recorder on a port; else "COMMAND writes to a recorder: choose one
// with --port" and the exit code of the refusal.
int refuse_image_source(CommandQueue& queue, const std::string& command);
// Likewise, and refused during a mission as the Date/Time page refuses it.
int check_settable(CommandQueue& queue, const std::string& command);
// Runs the queued writes, then reads the register page (to LAST) back.
std::optional<std::vector<std::uint8_t>> send_queued(CommandQueue& queue, int last = page::kRegisters);

}  // namespace kt43x::ctl
