// A KT430 or KT431 that answers the host's frames from its own memory and
// keeps its clock and missions running as emulated time is advanced.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "emulator/frame_parser.h"
#include "emulator/mission_sampler.h"
#include "emulator/sample_profile.h"
#include "link/device_memory.h"

namespace kt43x::emu {

enum class MissionPhase {
    Idle,
    Armed,       // sample rate written with the start enable bit set; waits for an external start
    InProgress,  // status bit 5 set: counting down the delay, then sampling
};

// A recorder fresh from the factory: clock at `clock`, no mission, memory
// cleared, thresholds -40.0 C and 85.0 C, alarm unset, serial number
// "3x 00 00 00 00 00 00 01" (x the model digit); a KT431 samples temperature only.
DeviceMemoryImage factory_memory(RecorderModel model, const DeviceDateTime& clock);

class EmulatedRecorder {
public:
    // Takes up the state that `memory` shows, a mission under way included.
    EmulatedRecorder(RecorderModel model, const DeviceMemoryImage& memory, SampleProfiles profiles = {});

    // Applies one frame; a page read returns its 34-byte answer, other frames nothing.
    std::vector<std::uint8_t> handle(const Frame& frame);

    void write_register(std::uint8_t address, std::uint8_t value);
    void clear_memory();
    void convert();
    // The external start signal; returns false when no mission was armed.
    bool external_start();

    // Moves emulated time on: the clock ticks each second, samples fall on
    // whole minutes of the clock.
    void advance(std::chrono::milliseconds elapsed);

    void set_serial_number(const std::array<std::uint8_t, 8>& serial);

    const DeviceMemoryImage& memory() const { return memory_; }
    RecorderModel model() const { return model_; }
    MissionPhase phase() const { return phase_; }

private:
    void begin_mission();
    void end_mission();
    void tick_second();
    Readings measure();
    bool settings_locked(std::uint8_t address) const;

    RecorderModel model_;
    DeviceMemoryImage memory_;
    SampleProfiles profiles_;
    MissionSampler sampler_;
    MissionPhase phase_ = MissionPhase::Idle;
    int minutes_to_sample_ = 0;
    std::int64_t elapsed_ms_ = 0;       // since switch-on; the profiles' time axis
    std::int64_t second_fraction_ = 0;  // ms into the current clock second
};

}  // namespace kt43x::emu
