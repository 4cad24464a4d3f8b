// kt43x-emu: an emulated KT430/KT431 recorder on a pseudo-terminal, or, with
// --run-mission, a maker of memory image files.
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "emulator/emu_options.h"
#include "emulator/emulated_recorder.h"
#include "emulator/mission_run.h"
#include "emulator/pty_port.h"
#include "emulator/recorder_clock.h"
#include "emulator/serve_loop.h"
#include "link/image_file.h"

namespace {

using namespace kt43x;
using namespace kt43x::emu;

// std::tm counts years from 1900 and months from 0, hence the two corrections; its weekday goes
// through unchanged, with Sunday as 0.
DeviceDateTime host_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Settings from the command line go in as register writes, as a host would make them.
void apply_settings(EmulatedRecorder& recorder, const EmuOptions& o) {
    // A reference to the recorder's own memory, not a copy, so the control byte read further down
    // is the present one.
    const DeviceMemoryImage& m = recorder.memory();
    if (o.low_threshold) recorder.write_register(reg::kLowThreshold, temperature_code(*o.low_threshold));
    if (o.high_threshold) recorder.write_register(reg::kHighThreshold, temperature_code(*o.high_threshold));
    if (o.delay) {
        // The delay is split over two registers: 300 minutes is 0x012C, so 0x2C goes to the low
        // one and 0x01 to the high one.
        recorder.write_register(reg::kSampleDelayLow, *o.delay & 0xFF);
        recorder.write_register(reg::kSampleDelayHigh, (*o.delay >> 8) & 0xFF);
    }
    // Sets the rollover bit on top of the present control byte, so the other control bits keep
    // their values.
    if (o.rollover) recorder.write_register(reg::kControl, m[reg::kControl] | control::kRollover);
    if (o.channels) recorder.write_register(reg::kChannelEnable, *o.channels);
    if (o.adc_thresholds) {
        for (std::uint8_t i = 0; i < 6; ++i)
            recorder.write_register(reg::kAnalogThresholds + i,
                                    measured_analog_value((*o.adc_thresholds)[i]));
    }
    if (o.user_memory) {
        // The whole page is written: a shorter text is filled up with zero bytes, and characters
        // beyond the page are left out.
        for (std::uint8_t i = 0; i < kPageSize; ++i) {
            const char c = i < o.user_memory->size() ? (*o.user_memory)[i] : '\0';
            recorder.write_register(static_cast<std::uint8_t>(page::kUserMemory * kPageSize + i),
                                    static_cast<std::uint8_t>(c));
        }
    }
    if (o.serial) recorder.set_serial_number(*o.serial);
}

// Prepares the memory, builds the recorder from it and applies the settings before any mission or
// serving starts. The image is saved last, so the file holds the state at the end.
int run(EmuOptions& o) {
    DeviceMemoryImage memory{};
    RecorderModel model = o.model.value_or(RecorderModel::KT430);
    if (!o.image_path.empty()) {
        std::string why;
        if (load_image_file(o.image_path, memory, &why) != 0)
            throw std::runtime_error(o.image_path + ": " + why);
        // A model given on the command line wins over the one detected from the image.
        model = o.model.value_or(detect_model(memory_page(memory, page::kAnalog)));
        if (o.clock) set_clock(memory, *o.clock);
    } else {
        memory = factory_memory(model, o.clock.value_or(host_time()));
    }
    EmulatedRecorder recorder(model, memory, std::move(o.profiles));
    if (o.image_path.empty()) recorder.convert();  // a fresh recorder shows a first reading
    // Has to come before run_mission(), which reads the sample delay back from the recorder's
    // memory.
    apply_settings(recorder, o);

    if (o.run_mission) {
        run_mission(recorder, o.run_mission->rate, o.run_mission->samples);
    } else {
        // The port lives only in this branch, so its destructor has removed the link before the
        // image is written.
        PtyPort port(o.link_path);
        FaultInjector faults(o.faults, o.seed);
        serve(recorder, port, faults, {o.speed, o.baud, o.verbose});
    }
    std::string why;
    if (!o.write_image_path.empty() && save_image_file(o.write_image_path, recorder.memory(), &why) != 0)
        throw std::runtime_error("cannot write " + o.write_image_path + ": " + why);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    EmuOptions options;
    if (const auto status = parse_options(argc, argv, options)) return *status;
    // By the time an exception is caught here, unwinding has destroyed the port, and its link is
    // gone as well.
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kt43x-emu: %s\n", e.what());
        return 1;
    }
}
