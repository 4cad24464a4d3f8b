// A KT431's analog thresholds: their texts, the byte of a voltage, and the
// writes of the "Edit ADC Thresholds" dialog, which the ADC page and
// kt43xctl set-adc-thresholds share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/command_queue.h"

namespace kt43x {

// Channel 1 high, channel 1 low, channel 2 high, channel 2 low, channel 3 high, channel 3 low.
using AdcThresholdValues = std::array<std::uint8_t, 6>;
// Where each threshold value goes, written in this order.
inline constexpr std::array<std::uint8_t, 6> kAdcThresholdRegisters = {0x24, 0x23, 0x26, 0x25, 0x28, 0x27};

inline constexpr const char* kAdcMissionInProgress = "Mission In Progress!  Action Cannot be Completed.";

// The flags of the analog alarm register (0x2A) of channel 0 to 2: channel 1's are 0x20 (high) and 0x40
// (low), each further channel's two bits lower.
inline bool analog_high_alarm(std::uint8_t alarms, int channel) { return alarms & (0x20 >> (2 * channel)); }
inline bool analog_low_alarm(std::uint8_t alarms, int channel) { return alarms & (0x40 >> (2 * channel)); }

std::string adc_volts_text(std::uint8_t value);  // "%1.3f V": 255 is "2.040 V"
// The byte of a voltage, to the nearest 8 mV step; none below 0 V, above what
// rounds to 2.040 V, or for NaN.
std::optional<std::uint8_t> adc_value_of_volts(double volts);

// The dialog's six writes; false when the ring refused one.
bool queue_adc_threshold_writes(CommandQueue& queue, const AdcThresholdValues& values);
// The channels (0 to 2) whose low value lies above its high one.
std::vector<int> crossed_adc_channels(const AdcThresholdValues& values);

}  // namespace kt43x
