/*
 * Polls a recorder through the command queue and turns its register, analog and serial pages into
 * the texts, lamps and enable states that a window can copy. Some clicks only leave a flag or an
 * optional value, which the next refresh turns into queued writes; others, such as stopping a
 * mission or setting a threshold, queue their command at once. A refresh first derives the display
 * from the registers and then applies the requests, so a later step may replace a status text or
 * enable state set by an earlier one. Readings from a recorder on a line also feed the trend and
 * the threshold warnings.
 */
#include "mission_control.h"

#include <cctype>
#include <cstdio>

#include "mission/temperature_unit.h"

namespace kt43x {

namespace {

// The number a field starts with, read from its first six characters; none
// when it does not start with one.
std::optional<long> leading_integer(const std::string& text) {
    // Six characters hold at most 999999, so the sum cannot overflow. Longer input is cut, not
    // refused: "1234567" reads as 123456 and "12abc" as 12, while "-" and "abc" give none.
    const std::string head = text.substr(0, 6);
    std::size_t i = 0;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
    const bool negative = i < head.size() && head[i] == '-';
    if (i < head.size() && (head[i] == '-' || head[i] == '+')) ++i;
    if (i >= head.size() || !std::isdigit(static_cast<unsigned char>(head[i]))) return std::nullopt;
    long value = 0;
    for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])); ++i)
        value = value * 10 + (head[i] - '0');
    return negative ? -value : value;
}

std::string number_text(unsigned long value) {
    // 24 bytes hold the 20 digits of the largest 64-bit value and the terminating zero.
    char text[24];
    std::snprintf(text, sizeof text, "%lu", value);
    return text;
}

}  // namespace

void queue_alarm_clears(CommandQueue& queue, std::uint8_t status, bool& clear_low, bool& clear_high) {
    if (clear_low) queue_status_register(queue, status & ~status::kLowAlarm);
    if (clear_high) queue_status_register(queue, status & ~status::kHighAlarm);
    clear_low = clear_high = false;
}

bool MissionControl::refresh_cycle() {
    // Only the last read carries the flag: the three arrive in order.
    if (registers_.idle()) {
        // The serial and analog pages go ahead of the registers, so once the register read is done
        // all three pages come from the same round.
        serial_.queue(queue_);
        analog_.queue(queue_);
        registers_.queue(queue_);
    }
    bool refreshed = false;
    if (registers_.done()) {
        refresh();
        // Going idle lets the next cycle queue a new round; without it the same pages would be
        // refreshed again and no new read would follow.
        registers_.set_idle();
        refreshed = true;
    }
    // A cycle that has just queued its reads is no longer idle, so the conversion goes out after a
    // refresh, ahead of the next round of reads. None is requested during a mission.
    if (!mission_running_ && registers_.idle()) queue_read_temperature(queue_);
    return refreshed;
}

// Touches the display alone: pending requests, the running flag, the alarm lamps and the
// thresholds stay as they are.
void MissionControl::reset() {
    view_.rollover_lamp = view_.mission_lamp = view_.memory_cleared_lamp = view_.low_battery_lamp = false;
    view_.status = "Idle";
    view_.samples_recorded = "000000";
    view_.current_sample = "0000";
}

void MissionControl::set_enabled(std::initializer_list<int> ids, bool on) {
    // Ids not named keep their former state, and the last call for an id within a refresh wins.
    for (int id : ids) view_.enabled[id] = on;
}

void MissionControl::refresh() {
    using namespace mission_ctrl;
    const auto r = registers_.page();
    const std::uint8_t control = r[reg::kControl];
    const std::uint8_t status = r[reg::kStatus];
    const std::uint32_t mission_samples =
        decode_counter24(std::span<const std::uint8_t, 3>(&r[reg::kMissionSamples], 3));

    view_.start_stamp = mission_start_text(r);
    device_clock_ = decode_clock(r);
    // An armed recorder raises the same flag as a click on External Start, so each refresh renews
    // the waiting display. The start command is not queued again, because the step below tests
    // this register bit first. A pending Start Now is dropped.
    if (control & control::kStartEnable) {
        external_start_ = true;
        start_now_ = false;
    }
    mission_running_ = (status & status::kMissionInProgress) != 0;
    view_.mission_lamp = mission_running_;
    const auto settings = {kSampleRate, kSampleDelay,   kSetDelay,   kRollOver,
                           kStartNow,   kExternalStart, kClearMemory};
    if (mission_running_) {
        // A running mission ends the wait, whether the flag came from a click or from the
        // register.
        external_start_ = false;
        view_.status = "Mission in Progress";
        set_enabled(settings, false);
        set_enabled({kChannelBoxes[0], kChannelBoxes[1], kChannelBoxes[2], kChannelBoxes[3], kChannelsLabel},
                    false);
        set_enabled({kStopMission}, true);
    } else {
        set_enabled(settings, true);
        set_enabled({kChannelBoxes[0], kChannelBoxes[1], kChannelBoxes[2], kChannelBoxes[3], kChannelsLabel},
                    true);
        set_enabled({kStopMission}, false);
        if (!(control & control::kStartEnable)) view_.status = "Idle";
    }
    view_.serial = serial_number_text(serial_.page());
    view_.memory_cleared_lamp = (status & status::kMemoryCleared) != 0;
    view_.low_battery_lamp = (status & status::kLowBattery) != 0;
    view_.current_sample = number_text(mission_samples);
    view_.samples_recorded =
        number_text(decode_counter24(std::span<const std::uint8_t, 3>(&r[reg::kDeviceSamples], 3)));
    // The register's rate is adopted once. After that sample_rate_ belongs to the user's entries,
    // which later polls must not overwrite.
    if (load_rate_) {
        load_rate_ = false;
        sample_rate_ = r[reg::kSampleRate];
    }
    // An entered rate is shown in place of the recorder's own until a start is queued, which
    // lowers rate_edited_.
    view_.sample_rate = std::to_string(rate_edited_ ? sample_rate_ : r[reg::kSampleRate]);
    view_.sample_delay = std::to_string(decode_sample_delay(r));
    // A count of 2048 leaves the lamp dark; 2049 lights it if roll over is enabled.
    view_.rollover_lamp = mission_samples > 2048 && (control & control::kRollover);

    if (rollover_request_) {
        queue_.debug().print(0, "Flag_RollOver == 1");
        // The register still shows the old state until the write has run.
        view_.rollover_box = *rollover_request_;
        queue_control_register(queue_, with_rollover(control, *rollover_request_));
        rollover_request_.reset();
    } else {
        view_.rollover_box = (control & control::kRollover) != 0;
    }
    queue_channel_changes();

    // Must run before the external start step: lowering external_start_ here keeps an armed
    // recorder from being shown as waiting in this refresh.
    if (clear_memory_) {
        queue_clear_memory(queue_, control);
        clear_memory_ = external_start_ = false;
        set_enabled(settings, true);
        set_enabled({kStopMission}, false);
    }
    if (external_start_) {
        external_start_ = false;
        if (!(control & control::kStartEnable)) {
            rate_edited_ = false;
            // The same stop_ is handed to queue_end_mission, so the stop_.done() step below serves
            // both commands.
            queue_external_start(queue_, {control, decode_sample_delay(r), sample_rate_}, &stop_);
        }
        view_.status = "Waiting for External Start";
        set_enabled(
            {kSampleRate, kSampleDelay, kSetDelay, kRollOver, kStartNow, kExternalStart, kStopMission},
            false);
        set_enabled({kClearMemory}, true);
    }
    if (start_now_) {
        start_now_ = rate_edited_ = false;
        queue_start_now(queue_, {control, decode_sample_delay(r), sample_rate_});
        view_.status = "Starting Mission";
    }
    if (stop_.done()) {
        if (!(control & control::kStartEnable)) view_.status = "Mission Stopped";
        stop_.set_idle();
        queue_after_stop(queue_, control, status);
    }

    // The temperature and both codes must be stored before the trend and warning steps at the end,
    // which read these members.
    view_.temperature = r[reg::kTemperature];
    view_.read = true;
    low_code_ = r[reg::kLowThreshold];
    high_code_ = r[reg::kHighThreshold];
    view_.low_threshold = temperature_text(low_code_);
    view_.high_threshold = temperature_text(high_code_);
    view_.low_alarm_lamp = (status & status::kLowAlarm) != 0;
    view_.high_alarm_lamp = (status & status::kHighAlarm) != 0;
    queue_alarm_clears(queue_, status, clear_low_alarm_, clear_high_alarm_);
    if (queue_.line_behind()) {
        const TrendClock::time_point time = poll_time();
        add_trend_point(time);
        watch_thresholds(time, status);
    }
}

// The link's clock paces the trend, as it paces the polls (a test moves it by
// hand); the wall clock at the first poll only names the times.
TrendClock::time_point MissionControl::poll_time() {
    const std::uint32_t tick = queue_.clock().tick_count();
    if (!trend_anchor_) trend_anchor_ = ClockAnchor{tick, TrendClock::now()};
    // The unsigned subtraction survives a wrap of the tick counter: an anchor at 4294967290 and a
    // tick of 10 give 16 ms.
    return trend_anchor_->wall + std::chrono::milliseconds(tick - trend_anchor_->tick);
}

void MissionControl::add_trend_point(TrendClock::time_point time) {
    const auto analog = analog_.page();
    // The analog page begins at kAnalogReading1, so a register's index is its number less that
    // one.
    const std::uint8_t enable = analog[reg::kChannelEnable - reg::kAnalogReading1];
    TrendPoint point{.time = time, .celsius = temperature_celsius(view_.temperature)};
    // Entry 0 of kChannelBits belongs to the temperature, so voltage c is governed by entry c + 1.
    // A disabled channel gets no voltage in the point.
    if (session_.kt431())
        for (std::size_t c = 0; c < kTrendChannels; ++c)
            if (enable & kChannelBits[c + 1]) point.volts[c] = analog_volts(analog[c]);
    trend_.add(point);
    trend_.set_thresholds(temperature_celsius(low_code_), temperature_celsius(high_code_));
}

void MissionControl::watch_thresholds(TrendClock::time_point time, std::uint8_t status) {
    const std::string serial = serial_number_digits(serial_.page());
    ThresholdPoll poll{.recorder = serial,
                       .time = time,
                       .temperature = view_.temperature,
                       .low_threshold = low_code_,
                       .high_threshold = high_code_,
                       .status = status,
                       .analog_alarms = std::nullopt};
    if (session_.model) poll.recorder = recorder_name(*session_.model, serial);
    if (session_.kt431()) poll.analog_alarms = analog_.page()[reg::kAnalogAlarms - reg::kAnalogReading1];
    for (ThresholdWarning& w : watch_.feed(poll)) warnings_.push_back(std::move(w));
}

// Boxes without a change follow the register; all changes of one refresh go
// out as one write, so a second box does not undo the first.
void MissionControl::queue_channel_changes() {
    const std::uint8_t enable = analog_.page()[reg::kChannelEnable - reg::kAnalogReading1];
    // Starting from the register's value keeps the bits of the boxes that were not clicked.
    std::uint8_t wanted = enable;
    bool changed = false;
    for (std::size_t i = 0; i < kChannelBits.size(); ++i) {
        if (!channel_requests_[i]) {
            // The session takes its channel states from the register alone, so a requested change
            // reaches it in a later refresh.
            session_.channel_states[i] = view_.channel_boxes[i] = (enable & kChannelBits[i]) != 0;
            continue;
        }
        wanted = *channel_requests_[i] ? wanted | kChannelBits[i] : wanted & ~kChannelBits[i];
        view_.channel_boxes[i] = *channel_requests_[i];
        channel_requests_[i].reset();
        changed = true;
    }
    if (!changed) return;
    queue_channel_enable(queue_, wanted);
}

MissionControl::StartCheck MissionControl::check_start() const {
    return start_check(low_code_, high_code_, sample_rate_);
}

void MissionControl::stop_mission() {
    view_.status = "Stopping Mission";
    queue_end_mission(queue_, &stop_);
}

void MissionControl::clear_memory() {
    // The register's rate is not loaded a second time, so after the first refresh a start is
    // checked against 0 until a rate is entered.
    sample_rate_ = 0;
    clear_memory_ = true;
    view_.status = "Memory Cleared";
}

MissionControl::FieldCheck MissionControl::sample_rate_entered(const std::string& text) {
    rate_edited_ = true;
    const auto value = leading_integer(text);
    if (!value || *value < 0 || *value > kMaxSampleRate) {
        // A refused entry leaves 0, not the former rate, and as rate_edited_ is set the next
        // refresh shows that 0.
        sample_rate_ = 0;
        return FieldCheck::OutOfRange;
    }
    sample_rate_ = static_cast<std::uint8_t>(*value);
    return FieldCheck::Ok;
}

MissionControl::FieldCheck MissionControl::sample_delay_entered(const std::string& text) {
    // The recorder takes no delay during a mission.
    if (mission_running_) return FieldCheck::Ok;
    const auto value = leading_integer(text);
    if (!value || !sample_delay_in_range(static_cast<std::int32_t>(*value))) return FieldCheck::OutOfRange;
    write_sample_delay(static_cast<std::int32_t>(*value));
    return FieldCheck::Ok;
}

void MissionControl::write_sample_delay(std::int32_t minutes) { queue_sample_delay(queue_, minutes); }

// Falls back on the register's delay when the text does not start with a number. The range is not
// checked here.
std::int32_t MissionControl::delay_for_dialog(const std::string& field_text) const {
    const auto value = leading_integer(field_text);
    return value ? static_cast<std::int32_t>(*value) : decode_sample_delay(registers_.page());
}

void MissionControl::write_threshold(bool high, double celsius) {
    // The member is set along with the write, so check_start can compare the new threshold before
    // a refresh has read it back.
    const std::uint8_t code = temperature_code(celsius);
    (high ? high_code_ : low_code_) = code;
    queue_threshold(queue_, high, code);
}

}  // namespace kt43x
