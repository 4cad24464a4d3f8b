/*
 * Formats a time of day in the 12-hour or 24-hour form.
 */
#include "clock_text.h"

#include <cstdio>

namespace clock_text {

std::string ClockText(int hour, int minute, int second, bool twentyFourHour) {
    char text[48];
    if (twentyFourHour || hour < 0 || hour > 23) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    } else {
        // Hours 0 and 12 both show as 12: 0 gives "12:05:09 am", while 13 gives 1 and "pm".
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h12, minute, second, hour < 12 ? "am" : "pm");
    }
    return text;
}

}  // namespace clock_text
