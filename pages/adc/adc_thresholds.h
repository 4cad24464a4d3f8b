// What the ADC thresholds page does with the recorder, without the window:
// the poll of the register and channel pages (with a convert after each
// while no mission runs), what the page shows, and the writes of the
// thresholds dialog (mission/analog_thresholds, which kt43xctl shares) and of
// "Clr Alarms".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/command_queue.h"
#include "link/link_requests.h"
#include "mission/analog_thresholds.h"
#include "pages/common/pages_layer.h"

namespace kt43x {

// Control numbers of the page and of its dialog, as their templates name them.
namespace adc_ctrl {
// Threshold fields in the order the page shows them: channel 1 Hi, Lo, channel 2 Hi, Lo, channel 3 Hi, Lo.
inline constexpr std::array<int, 6> kThresholds = {1001, 1002, 1003, 1004, 1005, 1006};
// Alarm lamps, in the same order.
inline constexpr std::array<int, 6> kLamps = {1102, 1052, 1053, 1054, 1055, 1056};
inline constexpr int kEditThresholds = 1100, kClearAlarms = 1101, kOutputTest = 1010, kHelp = 57670;
// Sliders of the dialog, in the order of the threshold values.
inline constexpr std::array<int, 6> kSliders = {1002, 1001, 1004, 1005, 1006, 1007};
}  // namespace adc_ctrl

struct AdcView {
    std::array<std::uint8_t, 3> readings{};
    AdcThresholdValues values{};            // the thresholds as bytes, by adc_ctrl::kThresholds
    std::array<std::string, 6> thresholds;  // and as texts
    std::array<bool, 6> alarms{};           // by adc_ctrl::kLamps
    bool read = false;                      // nothing to show before the first poll
};

class AdcThresholds {
public:
    using Trace = std::function<void(const std::string&)>;
    // The trace gets the lines the page leaves for the output window.
    explicit AdcThresholds(CommandQueue& queue, Trace trace = {}) : queue_(queue), trace_(std::move(trace)) {}

    // The page's cycle, after the engine step of an active tick. True when
    // it showed a new poll.
    bool refresh_cycle();
    const AdcView& view() const { return view_; }
    // As the last register page showed; false before the first poll.
    bool mission_running() const { return mission_running_; }

    void write_thresholds(const AdcThresholdValues& values) { queue_adc_threshold_writes(queue_, values); }
    // Clears every analog alarm flag.
    void clear_alarms();

private:
    void show_poll();
    void trace(const std::string& line) const {
        if (trace_) trace_(line);
    }

    CommandQueue& queue_;
    Trace trace_;
    PageRead registers_{page::kRegisters, page::kRegisters};
    PageRead channels_{page::kAnalog, page::kAnalog};
    AdcView view_;
    bool mission_running_ = false;
};

}  // namespace kt43x
