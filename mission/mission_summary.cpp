/*
 * Decodes the register, user memory and serial pages into a MissionSummary, and words that summary
 * as the status lines of a report. The channel enables matter beyond their own byte: they set the
 * record size, which sets how many records the log holds, which decides whether the mission has
 * rolled over. Nothing is kept between calls.
 */
#include "mission_summary.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "temperature_unit.h"

namespace kt43x {

namespace {

// The stamp's bytes as they are, once they make a calendar time.
std::string raw_start_text(std::span<const std::uint8_t, kPageSize> r) {
    // The bytes are BCD, so printing them in hex gives the decimal digits: 0x23 prints as 23.
    if (!decode_mission_start(r)) return "--/--/-- --:--";
    char text[32];
    std::snprintf(text, sizeof text, "%02X/%02X/%02X %02X:%02X", r[reg::kMissionStartMonth],
                  r[reg::kMissionStartDay], r[reg::kMissionStartYear], r[reg::kMissionStartHour],
                  r[reg::kMissionStartMinute]);
    return text;
}

}  // namespace

std::uint8_t channel_enables(std::span<const std::uint8_t, kPageSize> channelPage) {
    // The register constant is an address in the whole memory while the span begins at page
    // kAnalog, so the page's start is subtracted. The span must be that page.
    return channelPage[reg::kChannelEnable - page::kAnalog * kPageSize];
}

int enabled_channels(std::uint8_t enables) {
    constexpr std::uint8_t kChannels =
        channel::kTemperature | channel::kAnalog1 | channel::kAnalog2 | channel::kAnalog3;
    // Bits outside the four channels are masked off, so they cannot raise the count.
    return std::popcount(static_cast<std::uint8_t>(enables & kChannels));
}

int record_size(std::uint8_t enables) {
    const int n = enabled_channels(enables);
    // Three channels take four bytes, as four do. No channel counts as one byte, which fits a
    // KT430 and keeps log_capacity from dividing by zero. The 2048 bytes hold 2048, 1024 or 512
    // records.
    return n >= 3 ? 4 : std::max(n, 1);
}

MissionSummary decode_mission_summary(std::span<const std::uint8_t, kPageSize> registers,
                                      std::uint8_t channelEnables,
                                      std::span<const std::uint8_t, kPageSize> userMemory,
                                      std::span<const std::uint8_t, kPageSize> serialPage) {
    MissionSummary s;
    s.samples = decode_counter24(registers.subspan<reg::kMissionSamples, 3>());
    s.start = decode_mission_start(registers);
    s.clock = decode_clock(registers);
    s.sampleRate = registers[reg::kSampleRate];
    // A log that is exactly full has not rolled over: with two channels 1024 samples give false,
    // and 1025 give true if roll-over is on.
    s.rollOver =
        s.samples > log_capacity(channelEnables) && (registers[reg::kControl] & control::kRollover) != 0;
    // Only the recorder's flags are read here. highCrossed and lowCrossed stay false until a
    // caller that has decoded the log sets them.
    s.highAlarm = (registers[reg::kStatus] & status::kHighAlarm) != 0;
    s.lowAlarm = (registers[reg::kStatus] & status::kLowAlarm) != 0;
    s.lowCode = registers[reg::kLowThreshold];
    s.highCode = registers[reg::kHighThreshold];
    s.lowText = temperature_text(s.lowCode);
    s.highText = temperature_text(s.highCode);
    s.serial = serial_number_text(serialPage);
    s.userMemory = user_memory_text(userMemory);
    s.rawStart = raw_start_text(registers);
    return s;
}

std::vector<std::string> status_lines(const MissionSummary& s, const report::ReportOptions& o,
                                      const StatusWording& wording) {
    // The clock is a plain DeviceDateTime and converts to a filled optional, so noStamp can appear
    // only for the start.
    const auto stamp = [&](const std::optional<DeviceDateTime>& t) {
        return t ? timestamp_text_12h(*t) : std::string(wording.noStamp);
    };
    const std::string dateTime = wording.dateTime;
    std::vector<std::string> lines;
    if (o.samplesInMission) lines.push_back("Number of Mission Samples: " + std::to_string(s.samples));
    if (o.serialNumber) lines.push_back("Serial Number: [" + s.serial + "]");
    if (o.firstSample) lines.push_back(dateTime + " of First Sample: " + stamp(s.start));
    if (o.currentDateTime) lines.push_back("Current " + dateTime + " of Device: " + stamp(s.clock));
    if (o.userMemory) lines.push_back("User Memory: \"" + s.userMemory + "\"");
    if (o.sampleRate) lines.push_back("Sample Rate (mins): " + std::to_string(s.sampleRate));
    // The cursor lines come ready worded from the caller; an empty list adds nothing even when the
    // option is checked.
    if (o.cursorInfo) lines.insert(lines.end(), wording.cursorLines.begin(), wording.cursorLines.end());
    if (o.alarmInfo) {
        lines.push_back("Alarm Threshold Low: " + s.lowText + "   Alarm Threshold Hi : " + s.highText);
        lines.push_back(std::string("Alarm Hi / Lo: ") + (high_alarm_set(s) ? "Set" : "Clear") + " / " +
                        (low_alarm_set(s) ? "Set" : "Clear"));
    }
    if (o.highestLowest) lines.insert(lines.end(), wording.valueLines.begin(), wording.valueLines.end());
    if (o.rollOver) lines.push_back(std::string("Rollover Occured: ") + (s.rollOver ? "Yes" : "No"));
    return lines;
}

}  // namespace kt43x
