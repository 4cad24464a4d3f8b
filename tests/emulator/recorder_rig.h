// Helpers for driving the emulated recorder in tests.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "emulator/emulated_recorder.h"
#include "link/device_memory.h"

namespace kt43x::emu::test {

// A sensor that follows a function of emulated seconds.
class FunctionProfile final : public SampleProfile {
public:
    explicit FunctionProfile(std::function<double(double)> f) : f_(std::move(f)) {}
    double value_at(double seconds) override { return f_(seconds); }

private:
    std::function<double(double)> f_;
};

// Only the temperature source is set; whatever else SampleProfiles holds stays as its default
// construction leaves it.
inline SampleProfiles temperature_profile(std::function<double(double)> celsius) {
    SampleProfiles p;
    p.temperature = std::make_unique<FunctionProfile>(std::move(celsius));
    return p;
}

// 2024-03-15 (a Friday) 10:00:00.
inline DeviceDateTime test_clock() { return {2024, 3, 15, 5, 10, 0, 0}; }

// Three bytes, lowest first: 0x10, 0x27, 0x00 read as 0x2710, which is 10000. The sum stays within
// 24 bits, so the shifts never reach the sign bit of int.
inline std::uint32_t counter_at(const DeviceMemoryImage& m, std::size_t at) {
    return m[at] | m[at + 1] << 8 | m[at + 2] << 16;
}
inline std::uint32_t mission_samples(const DeviceMemoryImage& m) {
    return counter_at(m, reg::kMissionSamples);
}
inline std::uint32_t device_samples(const DeviceMemoryImage& m) { return counter_at(m, reg::kDeviceSamples); }

inline void send(EmulatedRecorder& r, std::uint8_t address, std::uint8_t value) {
    r.handle({FrameKind::WriteRegister, address, value});
}

// The frames the program sends for "Start Now".
inline void start_now(EmulatedRecorder& r, std::uint8_t rate) {
    // Built from the register as it stands, so the other control bits survive the two control
    // writes below.
    const std::uint8_t control = r.memory()[reg::kControl] & ~control::kStartEnable;
    send(r, reg::kControl, control | control::kClearMemoryEnable);
    r.handle({FrameKind::ClearMemory});
    send(r, reg::kControl, control);
    send(r, reg::kSampleRate, rate);
}

// Time moves in steps of one minute, not in one jump; zero or a negative count moves nothing.
inline void run_minutes(EmulatedRecorder& r, int minutes) {
    for (int i = 0; i < minutes; ++i) r.advance(std::chrono::minutes(1));
}

// The mission start stamp holds no weekday and no seconds.
inline DeviceDateTime as_stamp(DeviceDateTime t) {
    t.day_of_week = 0;
    t.second = 0;
    return t;
}

// Works on a real calendar, so minutes carry into hours, days, months and years: 2024-03-15 23:50
// plus 20 gives 2024-03-16 00:10. The weekday is worked out from the new date (0 is Sunday), and
// the one in t is ignored.
inline DeviceDateTime add_minutes(const DeviceDateTime& t, long minutes) {
    using namespace std::chrono;
    const sys_days day{year(t.year) / month(static_cast<unsigned>(t.month)) / static_cast<unsigned>(t.day)};
    const auto when = day + hours(t.hour) + std::chrono::minutes(t.minute + minutes) + seconds(t.second);
    // The midnight at or before the moment, so the remainder is always a time of day from 00:00:00
    // up.
    const auto date_part = floor<days>(when);
    const year_month_day ymd{date_part};
    const hh_mm_ss tod{when - date_part};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(weekday(date_part).c_encoding()),
            static_cast<int>(tod.hours().count()),
            static_cast<int>(tod.minutes().count()),
            static_cast<int>(tod.seconds().count())};
}

}  // namespace kt43x::emu::test
