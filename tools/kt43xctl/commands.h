// The subcommands of kt43xctl; each returns the process exit code.
#pragma once

#include <optional>
#include <string>

#include "link/command.h"
#include "link/command_queue.h"
#include "link/device_memory.h"

namespace kt43x::ctl {

// The engine's tick when a real line is behind the queue.
inline constexpr std::uint32_t kTickMs = 10;

int run_info(CommandQueue& queue, bool json);
int run_read_pages(CommandQueue& queue, int first, int last);
int run_raw_read(LinkTransport& transport, int page);
int run_dump(CommandQueue& queue, const std::string& path);
// WHEN is "now" or "YYYY-MM-DD HH:MM:SS"; refused during a mission, as the Date/Time page refuses it.
int run_set_clock(CommandQueue& queue, const std::string& when);
// set-clock's write of TIME, confirmed by the clock read back (and said so):
// what it reads, or nothing once it has said why.
std::optional<DeviceDateTime> write_clock(CommandQueue& queue, const CalendarRecord& time);
inline constexpr const char* kHostClockOutOfRangeText =
    "the host's clock is not in 2000-2099, the years the recorder keeps";
int run_set_alarm(CommandQueue& queue, const std::string& time, const std::string& weekday, const std::string& mode);
// The user memory as text, or its 32 bytes in hexadecimal.
int run_usermem_read(CommandQueue& queue, bool hex);
// TEXT (at most 32 characters, the rest zero) as the editors write it, then read back to confirm.
int run_usermem_write(CommandQueue& queue, const std::string& text);
// volts: "L1:H1:L2:H2:L3:H3".
int run_set_adc_thresholds(CommandQueue& queue, const std::string& volts);

}  // namespace kt43x::ctl
