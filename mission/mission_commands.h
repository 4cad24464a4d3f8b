// What the mission control page queues to start, stop and clear a mission
// and to change its settings, with the checks before a start: shared by the
// page and kt43xctl, so both send the same commands for the same choice.
#pragma once

#include <array>
#include <cstdint>

#include "link/command_queue.h"
#include "link/device_memory.h"
#include "link/link_requests.h"

namespace kt43x {

// The KT431's sampling channels in the order of the page's boxes: temperature, ADC 1 to 3.
inline constexpr std::array<std::uint8_t, 4> kChannelBits = {channel::kTemperature, channel::kAnalog1,
                                                             channel::kAnalog2, channel::kAnalog3};

inline constexpr int kMaxSampleRate = 255;
inline constexpr std::int32_t kMaxSampleDelay = 65535;
bool sample_delay_in_range(std::int32_t delay);

// Why a start is refused; the thresholds compare as the codes the recorder holds.
enum class StartCheck { Ok, ThresholdsNotOrdered, ZeroRate };
StartCheck start_check(std::uint8_t low_code, std::uint8_t high_code, std::uint8_t sample_rate);
inline constexpr const char* kThresholdsNotOrderedText =
    "High Temperature Threshold must be greater than Low Temperature Threshold";
inline constexpr const char* kZeroRateText = "Sample Rate must be a Non-Zero Value!";

// A mission to begin: the control register it starts from (roll-over as
// wanted), the sample delay in minutes and the sample rate.
struct MissionStart {
    std::uint8_t control = 0;
    std::int32_t delay = 0;
    std::uint8_t rate = 0;
};
// Start Now: clear the memory, write the delay, clear the start enable, begin with the rate.
bool queue_start_now(CommandQueue& queue, const MissionStart& start);
// External Start: the same with the start enable set, then the status write
// that leaves the recorder armed, which completes `armed`.
bool queue_external_start(CommandQueue& queue, const MissionStart& start, const Completion* armed = nullptr);
// Once a stop has gone out: the start enable cleared, unless the memory was cleared.
bool queue_after_stop(CommandQueue& queue, std::uint8_t control, std::uint8_t status);

std::uint8_t with_rollover(std::uint8_t control, bool on);
bool queue_threshold(CommandQueue& queue, bool high, std::uint8_t code);
bool queue_channel_enable(CommandQueue& queue, std::uint8_t enable);

}  // namespace kt43x
