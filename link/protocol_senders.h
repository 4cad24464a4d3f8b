// The recorder's protocol: the frames of each device command with the pauses
// the recorder needs after them, and the page read's request and answer.
#pragma once

#include <cstdint>

#include "command.h"
#include "device_memory.h"
#include "link_transport.h"

namespace kt43x {

// A page's 32 bytes and its two check bytes.
inline constexpr std::uint32_t kAnswerSize = kPageSize + 2;

// The frames a command sends, from the values behind its arguments now.
CommandFrames command_frames(const CommandEntry& entry);

// Asks for one memory page.
void Read_Page_CMD(LinkTransport& transport, int page);
// Takes an answer's 34 bytes from the receive ring into destination's 32:
// 1 when its check value holds, else -1.
int Read_Page(LinkTransport& transport, std::uint8_t* destination);

}  // namespace kt43x
