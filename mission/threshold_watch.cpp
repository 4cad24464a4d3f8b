#include "threshold_watch.h"

#include <array>
#include <cstdio>
#include <span>

#include "link/device_memory.h"

namespace kt43x {

namespace {

struct AlarmBit {
    std::uint8_t bit;
    const char* name;
};

// The lamps' names on the page.
constexpr std::array<AlarmBit, 2> kStatusAlarms = {
    {{status::kHighAlarm, "Hi Alarm"}, {status::kLowAlarm, "Lo Alarm"}}};
// Two bits a channel from bit 6 down, its low alarm above its high one, as the recorder sets them.
constexpr std::array<AlarmBit, 6> kAnalogAlarms = {{{0x40, "ADC 1 low alarm"},
                                                    {0x20, "ADC 1 high alarm"},
                                                    {0x10, "ADC 2 low alarm"},
                                                    {0x08, "ADC 2 high alarm"},
                                                    {0x04, "ADC 3 low alarm"},
                                                    {0x02, "ADC 3 high alarm"}}};

std::string celsius_text(std::uint8_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f C", temperature_celsius(code));
    return text;
}

// Warns of each bit of the set that is on and not yet warned of; a bit
// that is off may warn again.
void watch_bits(std::uint8_t value, bool armed, std::uint8_t& warned, std::span<const AlarmBit> bits,
                const ThresholdPoll& poll, std::vector<ThresholdWarning>& out) {
    for (const AlarmBit& a : bits) {
        if (!(value & a.bit)) {
            warned &= ~a.bit;
            continue;
        }
        if (!armed || (warned & a.bit)) continue;
        warned |= a.bit;
        out.push_back({poll.recorder + ": " + a.name, std::string("The recorder raised its ") + a.name +
                                                          " during the mission at " +
                                                          time_of_day(poll.time)});
    }
}

}  // namespace

std::vector<ThresholdWarning> ThresholdWatch::feed(const ThresholdPoll& poll) {
    std::vector<ThresholdWarning> out;
    // "above the high threshold", "below the low threshold"
    const auto crossing = [&](bool outside, bool& warned, const std::string& where, std::uint8_t threshold) {
        if (outside && !warned)
            out.push_back({poll.recorder + ": " + where, celsius_text(poll.temperature) + " is " + where +
                                                             " of " + celsius_text(threshold) + " at " +
                                                             time_of_day(poll.time)});
        warned = outside;
    };
    crossing(poll.temperature > poll.high_threshold, above_, "above the high threshold", poll.high_threshold);
    crossing(poll.temperature < poll.low_threshold, below_, "below the low threshold", poll.low_threshold);

    const bool mission = (poll.status & status::kMissionInProgress) != 0;
    watch_bits(poll.status, mission, status_warned_, kStatusAlarms, poll, out);
    watch_bits(poll.analog_alarms.value_or(0), mission, analog_warned_, kAnalogAlarms, poll, out);
    return out;
}

}  // namespace kt43x
