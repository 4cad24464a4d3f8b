// Serves the emulated recorder on its pseudo-terminal until told to stop.
#pragma once

#include "emulator/emulated_recorder.h"
#include "emulator/fault_injector.h"
#include "emulator/pty_port.h"

namespace kt43x::emu {

struct ServeSettings {
    double speed = 1.0;  // emulated per real time; 0 stops the clock
    int baud = 9600;     // answer pacing, 0 for none
    bool verbose = false;
};

// Prints the terminal's path as a line on standard output, then serves.
// Returns on SIGINT, SIGTERM, SIGHUP, a "quit" line on standard input, or a
// hang-up fault (the terminal is then closed). SIGUSR1 and a "start" line
// give the external start. A client closing the terminal is not an end:
// the next one to open it is served.
void serve(EmulatedRecorder& recorder, PtyPort& port, FaultInjector& faults, const ServeSettings& settings);

}  // namespace kt43x::emu
