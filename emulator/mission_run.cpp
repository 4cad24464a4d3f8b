/*
 * Takes a recorder through one complete mission by register writes and simulated minutes, reading
 * progress from the recorder's live memory.
 */
#include "emulator/mission_run.h"

namespace kt43x::emu {

namespace {

std::uint32_t mission_samples(const DeviceMemoryImage& m) {
    return decode_counter24(std::span<const std::uint8_t, 3>(&m[reg::kMissionSamples], 3));
}

}  // namespace

void run_mission(EmulatedRecorder& recorder, std::uint8_t rate, std::uint32_t samples) {
    const DeviceMemoryImage& m = recorder.memory();
    // Start enable stays out of both control writes; with it set, the sample rate write would only
    // arm the mission.
    const std::uint8_t control = m[reg::kControl] & ~control::kStartEnable;
    recorder.write_register(reg::kControl, control | control::kClearMemoryEnable);
    recorder.clear_memory();
    recorder.write_register(reg::kSampleDelayLow, m[reg::kSampleDelayLow]);
    recorder.write_register(reg::kSampleDelayHigh, m[reg::kSampleDelayHigh]);
    recorder.write_register(reg::kControl, control);
    recorder.write_register(reg::kSampleRate, rate);

    // Whole minutes from the start: the delay, one minute to the first
    // boundary, then one interval a sample.
    const std::uint64_t minutes =
        decode_sample_delay(memory_page(m, 0)) + 1 + static_cast<std::uint64_t>(samples) * rate;
    // The minute total is an upper limit: delay 10, rate 5 and 3 samples allow 10 + 1 + 15 = 26
    // minutes.
    for (std::uint64_t i = 0; i < minutes && mission_samples(m) < samples; ++i)
        recorder.advance(std::chrono::minutes(1));
    recorder.write_register(reg::kStatus, m[reg::kStatus] & ~status::kMissionInProgress);
}

}  // namespace kt43x::emu
