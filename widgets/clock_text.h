// The text of the clock display; no Qt.
#pragma once

#include <string>

namespace clock_text {

// "13:05:09" in the 24-hour form, "1:05:09 pm" in the 12-hour form. An hour
// of 24 or more (a damaged register) has no 12-hour form and shows as in the
// 24-hour form, without am or pm.
std::string ClockText(int hour, int minute, int second, bool twentyFourHour);

}  // namespace clock_text
