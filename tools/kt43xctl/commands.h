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
// volts: "L1:H1:L2:H2:L3:H3".
int run_set_adc_thresholds(Link& link, const std::string& volts);

}  // namespace kt43x::ctl
