/*
 * Polls the register and channel pages, turns them into the view the page shows and queues the
 * writes that follow. A call to refresh_cycle() starts a poll when none is under way and gives
 * true once that poll is finished and decoded; the next call then starts another.
 */
#include "adc_thresholds.h"

#include <cstdio>

namespace kt43x {

namespace {

constexpr int kReadings = reg::kAnalogReading1 - reg::kAnalogReading1;
constexpr int kAlarms = reg::kAnalogAlarms - reg::kAnalogReading1;
// Channel page bytes of the shown thresholds (by adc_ctrl::kThresholds) and alarm bits (by adc_ctrl::kLamps).
constexpr std::array<int, 6> kThresholdBytes = {4, 3, 6, 5, 8, 7};
constexpr std::array<std::uint8_t, 6> kAlarmBits = {0x20, 0x40, 0x08, 0x10, 0x02, 0x04};

std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

bool AdcThresholds::refresh_cycle() {
    trace("Refresh");
    if (channels_.idle()) {
        trace("Cmd_Insert");
        // Registers first: only the channel read is tested for completion below, yet show_poll()
        // uses both pages.
        registers_.queue(queue_);
        channels_.queue(queue_);
    }
    if (!channels_.done()) return false;
    show_poll();
    channels_.set_idle();
    // show_poll() has just set mission_running_ from this poll, so it must come before this test.
    if (!mission_running_) queue_read_temperature(queue_);
    return true;
}

void AdcThresholds::show_poll() {
    trace("STATUS_DONE");
    mission_running_ = (registers_.page()[reg::kStatus] & status::kMissionInProgress) != 0;
    const auto c = channels_.page();
    for (std::size_t i = 0; i < 6; ++i) {
        // An alarm byte of 0x28 sets entries 0 and 2, the highs of channels 1 and 2.
        view_.alarms[i] = (c[kAlarms] & kAlarmBits[i]) != 0;
        view_.values[i] = c[kThresholdBytes[i]];
        view_.thresholds[i] = adc_volts_text(view_.values[i]);
    }
    for (int ch = 0; ch < 3; ++ch) view_.readings[ch] = c[kReadings + ch];
    view_.read = true;
    trace(formatted("V1 %f", analog_volts(c[kReadings])));
}

void AdcThresholds::clear_alarms() { queue_write_register(queue_, reg::kAnalogAlarms, 0); }

}  // namespace kt43x
