// The subcommands of kt43xctl; each returns the process exit code.
#pragma once

#include <string>

#include "link/link.h"

namespace kt43x::ctl {

// The engine's tick when a real line is behind the link.
inline constexpr std::uint32_t kTickMs = 10;

int run_info(Link& link, bool json);
int run_read_pages(Link& link, int first, int last);
int run_raw_read(Link& link, int page);
int run_dump(Link& link, const std::string& path);
// WHEN is "now" or "YYYY-MM-DD HH:MM:SS"; refused during a mission, as the Date/Time page refuses it.
int run_set_clock(Link& link, const std::string& when);
int run_set_alarm(Link& link, const std::string& time, const std::string& weekday, const std::string& mode);
// The user memory as text, or its 32 bytes in hexadecimal.
int run_usermem_read(Link& link, bool hex);
// TEXT (at most 32 characters, the rest zero) as the editors write it, then read back to confirm.
int run_usermem_write(Link& link, const std::string& text);
// volts: "L1:H1:L2:H2:L3:H3".
int run_set_adc_thresholds(Link& link, const std::string& volts);

}  // namespace kt43x::ctl
