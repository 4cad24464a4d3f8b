// A whole mission without a host or real time, for making image files.
#pragma once

#include <cstdint>

#include "emulator/emulated_recorder.h"

namespace kt43x::emu {

// Starts a mission with the frames the evaluation program sends for
// "Start Now" (clear memory, sample delay, start enable off, sample rate),
// lets emulated time run until `samples` samples are taken, then ends the
// mission by a status write that keeps the alarm flags.
void run_mission(EmulatedRecorder& recorder, std::uint8_t rate, std::uint32_t samples);

}  // namespace kt43x::emu
