// What the datalog, histogram and alarm log documents decode from the
// register page, the user memory and the serial page, and the device status
// lines their reports print from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/device_memory.h"
#include "report/report_skeleton.h"

namespace kt43x {

// Bytes the datalog holds, as many one-byte KT430 samples; more have rolled over or were not kept.
inline constexpr std::uint32_t kDatalogSamples = 2048;

// The channels enabled in byte 9 of a KT431's channel page; a KT430 has none.
std::uint8_t channel_enables(std::span<const std::uint8_t, kPageSize> channelPage);
int enabled_channels(std::uint8_t enables);
// A KT431 record holds a byte per enabled channel, four for three or more; a
// KT430's is its one temperature byte.
int record_size(std::uint8_t enables);
// The records the datalog holds.
inline std::uint32_t log_capacity(std::uint8_t enables) {
    return kDatalogSamples / static_cast<std::uint32_t>(record_size(enables));
}

struct MissionSummary {
    std::uint32_t samples = 0;
    std::optional<DeviceDateTime> start;  // none while the start stamp is empty
    DeviceDateTime clock;
    int sampleRate = 0;
    bool rollOver = false;                     // more records than the log holds, with roll-over on
    bool highAlarm = false, lowAlarm = false;  // the recorder's flags, which Stop Mission clears
    // A threshold crossed, as an alarm log entry or a kept sample beyond it shows.
    bool highCrossed = false, lowCrossed = false;
    std::uint8_t lowCode = 0, highCode = 0;
    std::string lowText, highText;  // "%.1fC / %.1fF"
    std::string serial;             // "%02X " eight times
    std::string userMemory;         // up to its first zero byte
    std::string rawStart;           // the start stamp's BCD bytes as MM/DD/YY HH:MM, or dashes
    bool operator==(const MissionSummary&) const = default;
};

// What the reports say of each alarm: set when the recorder's flag is, or when
// the threshold was crossed, since stopping a mission clears the flags.
inline bool high_alarm_set(const MissionSummary& s) { return s.highAlarm || s.highCrossed; }
inline bool low_alarm_set(const MissionSummary& s) { return s.lowAlarm || s.lowCrossed; }

// channelEnables: 0 on a KT430; on a KT431 they set how many records the log holds.
MissionSummary decode_mission_summary(std::span<const std::uint8_t, kPageSize> registers,
                                      std::uint8_t channelEnables,
                                      std::span<const std::uint8_t, kPageSize> userMemory,
                                      std::span<const std::uint8_t, kPageSize> serialPage);

// How a report words its status lines: the histogram report writes
// "Date/Time", the datalog and alarm reports "Date Time"; the graph reports
// add cursor lines, the datalog report its highest and lowest value.
struct StatusWording {
    const char* dateTime;
    std::vector<std::string> cursorLines{};     // printed with "Cursor Info"
    std::vector<std::string> valueLines{};      // printed with "Highest / Lowest in plot range"
    const char* noStamp = kNoMissionStampText;  // a start stamp that is no calendar date
};

// The status lines of the checked options, in the reports' order; empty when none is checked.
std::vector<std::string> status_lines(const MissionSummary& summary, const report::ReportOptions& options,
                                      const StatusWording& wording);

}  // namespace kt43x
