// What the mission control page does with the recorder, without the window:
// the once-a-second cycle (convert, read three pages, refresh), the requests
// that clicks leave for the next refresh, and what the page is to show.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/command_queue.h"
#include "link/link_requests.h"
#include "mission/live_trend.h"
#include "mission/mission_commands.h"
#include "mission/threshold_watch.h"
#include "pages/common/pages_layer.h"
#include "pages/common/session.h"

namespace kt43x {

// Control numbers of the page, as its template names them.
namespace mission_ctrl {
inline constexpr int kStartNow = 1033, kExternalStart = 1034, kStopMission = 1035, kClearMemory = 1036;
inline constexpr int kRollOver = 1029, kSampleRate = 1043, kSampleDelay = 1044, kSetDelay = 1053;
inline constexpr int kSetDelayPicture = 1076;
inline constexpr int kChannelsLabel = 1094;
inline constexpr std::array<int, 4> kChannelBoxes = {1097, 1014, 1015, 1018};
inline constexpr int kStatus = 1032, kSerial = 1040, kStartStamp = 1041;
inline constexpr int kCurrentSample = 1030, kSamplesRecorded = 1031;
inline constexpr int kLowThreshold = 1046, kHighThreshold = 1047, kSetLow = 1048, kSetHigh = 1049;
inline constexpr int kClearLowAlarm = 1050, kClearHighAlarm = 1013;
inline constexpr int kMissionLamp = 1037, kMemoryClearedLamp = 1020, kRollOverLamp = 1021;
inline constexpr int kLowBatteryLamp = 1022, kLowAlarmLamp = 1051, kHighAlarmLamp = 1038;
inline constexpr int kHelp = 57670;
inline constexpr int kLiveTrend = 1200;  // added beside the template's controls
// Placeholders of the template with no part to play.
inline constexpr std::array<int, 6> kUnused = {1039, kSetDelay, 1078, 1079, 1027, 1028};
}  // namespace mission_ctrl

// The alarm "Clr" requests of a refresh: one status write each, each from
// the status just read with only its own flag cleared. Clears the requests.
void queue_alarm_clears(CommandQueue& queue, std::uint8_t status, bool& clear_low, bool& clear_high);

struct MissionView {
    std::string status;
    std::string start_stamp;
    std::string serial;
    std::string current_sample;
    std::string samples_recorded;
    std::string sample_rate;   // shown unless the field has the focus
    std::string sample_delay;  // likewise
    std::string low_threshold;
    std::string high_threshold;
    std::uint8_t temperature = 0;
    bool read = false;  // nothing to show before the first refresh
    bool mission_lamp = false, memory_cleared_lamp = false, rollover_lamp = false, low_battery_lamp = false;
    bool low_alarm_lamp = false, high_alarm_lamp = false;
    bool rollover_box = false;
    std::array<bool, 4> channel_boxes{};
    std::map<int, bool> enabled;  // controls whose enable state the last refresh set
};

class MissionControl {
public:
    using StartCheck = kt43x::StartCheck;
    enum class FieldCheck { Ok, OutOfRange };

    MissionControl(CommandQueue& queue, Session& session) : queue_(queue), session_(session) {}

    // The page's cycle, after the engine step of a tick while the page is
    // active and the queue is free. True when it refreshed, so the view has news.
    bool refresh_cycle();
    // The display as the first active tick leaves it.
    void reset();
    const MissionView& view() const { return view_; }
    // The readings of the polls of a recorder on a line; an image adds none.
    const LiveTrend& trend() const { return trend_; }
    // The warnings of the polls since the last call, likewise only of a recorder on a line.
    std::vector<ThresholdWarning> take_warnings() { return std::exchange(warnings_, {}); }

    // Clicks. Those that change the recorder leave a request for the next refresh.
    StartCheck check_start() const;
    void request_start_now() { start_now_ = true; }
    void request_external_start() { external_start_ = true; }
    void stop_mission();
    void clear_memory();
    bool mission_running() const { return mission_running_; }
    void request_rollover(bool wanted) { rollover_request_ = wanted; }
    void request_channel(int index, bool wanted) { channel_requests_[index] = wanted; }
    void request_clear_low_alarm() { clear_low_alarm_ = true; }
    void request_clear_high_alarm() { clear_high_alarm_ = true; }
    FieldCheck sample_rate_entered(const std::string& text);
    FieldCheck sample_delay_entered(const std::string& text);
    void write_sample_delay(std::int32_t minutes);
    void write_threshold(bool high, double celsius);

    // For the sample delay dialog: the recorder's clock, and the delay the field holds.
    const DeviceDateTime& device_clock() const { return device_clock_; }
    std::int32_t delay_for_dialog(const std::string& field_text) const;
    std::uint8_t sample_rate_value() const { return sample_rate_; }

private:
    void refresh();
    void add_trend_point(TrendClock::time_point time);
    void watch_thresholds(TrendClock::time_point time, std::uint8_t status);
    TrendClock::time_point poll_time();
    void show_mission_state();
    void queue_channel_changes();
    void queue_requests();
    void set_enabled(std::initializer_list<int> ids, bool on);

    CommandQueue& queue_;
    Session& session_;
    MissionView view_;
    LiveTrend trend_;
    struct ClockAnchor {
        std::uint32_t tick;
        TrendClock::time_point wall;
    };
    std::optional<ClockAnchor> trend_anchor_;
    ThresholdWatch watch_;
    std::vector<ThresholdWarning> warnings_;

    PageRead registers_{page::kRegisters, page::kRegisters};
    PageRead analog_{page::kAnalog, page::kAnalog};
    PageRead serial_{page::kSerial, page::kSerial};
    DeviceDateTime device_clock_;

    std::uint8_t sample_rate_ = 9;
    bool load_rate_ = true;
    bool rate_edited_ = false;
    std::uint8_t low_code_ = 0, high_code_ = 0;
    bool mission_running_ = false;

    bool start_now_ = false, external_start_ = false, clear_memory_ = false;
    bool clear_low_alarm_ = false, clear_high_alarm_ = false;
    std::optional<bool> rollover_request_;
    std::array<std::optional<bool>, 4> channel_requests_{};
    Completion stop_;
};

}  // namespace kt43x
