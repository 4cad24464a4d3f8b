/*
 * Turns analog bytes into voltage text and back in steps of 8 mV, queues the six threshold bytes
 * for their registers, and lists the channels whose limits are crossed.
 */
#include "analog_thresholds.h"

#include <cmath>
#include <cstdio>

#include "link/device_memory.h"
#include "link/link_requests.h"

namespace kt43x {

std::string adc_volts_text(std::uint8_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%1.3f V", analog_volts(value));
    return text;
}

std::optional<std::uint8_t> adc_value_of_volts(double volts) {
    if (!(volts >= 0)) return std::nullopt;  // NaN as well
    // 2.043 V gives 255.4 steps and becomes 255; 2.045 V gives 255.6, rounds to 256 and is
    // refused, as a byte cannot hold it.
    const double steps = std::round(volts / 0.008);
    if (steps > 255) return std::nullopt;
    return static_cast<std::uint8_t>(steps);
}

bool queue_adc_threshold_writes(CommandQueue& queue, const AdcThresholdValues& values) {
    bool queued = true;
    // A refused write clears the result, but the later ones are still tried.
    for (std::size_t i = 0; i < values.size(); ++i)
        queued = queue_write_register(queue, kAdcThresholdRegisters[i], values[i]) && queued;
    return queued;
}

std::vector<int> crossed_adc_channels(const AdcThresholdValues& values) {
    std::vector<int> crossed;
    for (int ch = 0; ch < 3; ++ch)
        if (values[2 * ch + 1] > values[2 * ch]) crossed.push_back(ch);
    return crossed;
}

}  // namespace kt43x
