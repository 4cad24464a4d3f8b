/*
 * Turns a start, stop or settings choice into commands on the caller's queue, in the order the
 * calls are written, and returns false once a step is refused. It keeps no state of its own. The
 * two checks at the top queue nothing and the start functions do not call them, so a caller has to
 * run them first.
 */
#include "mission_commands.h"

namespace kt43x {

StartCheck start_check(std::uint8_t low_code, std::uint8_t high_code, std::uint8_t sample_rate) {
    // Equal codes are refused too: 100 and 100 give 0. With a zero rate as well, the thresholds
    // are the reason returned.
    if (static_cast<int>(high_code) - static_cast<int>(low_code) <= 0)
        return StartCheck::ThresholdsNotOrdered;
    if (sample_rate == 0) return StartCheck::ZeroRate;
    return StartCheck::Ok;
}

bool sample_delay_in_range(std::int32_t delay) { return delay >= 0 && delay <= kMaxSampleDelay; }

namespace {

bool queue_start(CommandQueue& queue, const MissionStart& start, bool external) {
    // A refused step queues none after it: no mission begins on an uncleared memory.
    const std::uint8_t start_control =
        external ? start.control | control::kStartEnable : start.control & ~control::kStartEnable;
    return queue_clear_memory(queue, start.control) && queue_sample_delay(queue, start.delay) &&
           queue_control_register(queue, start_control) && queue_begin_mission(queue, start.rate);
}

}  // namespace

bool queue_start_now(CommandQueue& queue, const MissionStart& start) {
    return queue_start(queue, start, false);
}

bool queue_external_start(CommandQueue& queue, const MissionStart& start, const Completion* armed) {
    // The end command that carries `armed` is reached only once the four start steps are queued.
    return queue_start(queue, start, true) && queue_end_mission(queue, armed);
}

bool queue_after_stop(CommandQueue& queue, std::uint8_t control, std::uint8_t status) {
    // Nothing is left to queue here, which counts as success.
    if (status & status::kMemoryCleared) return true;
    return queue_clear_start_enable(queue, control);
}

std::uint8_t with_rollover(std::uint8_t control, bool on) {
    return on ? control | control::kRollover : control & ~control::kRollover;
}

bool queue_threshold(CommandQueue& queue, bool high, std::uint8_t code) {
    return queue_write_register(queue, high ? reg::kHighThreshold : reg::kLowThreshold, code);
}

bool queue_channel_enable(CommandQueue& queue, std::uint8_t enable) {
    return queue_write_register(queue, reg::kChannelEnable, enable);
}

}  // namespace kt43x
