// What the recorder's sensors see over emulated time: degrees Celsius for
// the temperature input, volts for the analog inputs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kt43x::emu {

class SampleProfile {
public:
    virtual ~SampleProfile() = default;
    // seconds: emulated time since the recorder was switched on.
    virtual double value_at(double seconds) = 0;
};

class ConstantProfile final : public SampleProfile {
public:
    explicit ConstantProfile(double value) : value_(value) {}
    double value_at(double) override { return value_; }

private:
    double value_;
};

// Moves from `from` toward `to` at `per_hour` units an hour, then holds `to`.
class RampProfile final : public SampleProfile {
public:
    RampProfile(double from, double to, double per_hour) : from_(from), to_(to), per_hour_(per_hour) {}
    double value_at(double seconds) override;

private:
    double from_, to_, per_hour_;
};

// mean + amplitude * sin(2 pi t / period) plus uniform noise in [-noise, +noise].
class SineProfile final : public SampleProfile {
public:
    SineProfile(double mean, double amplitude, double period_minutes, double noise, std::uint32_t seed)
        : mean_(mean),
          amplitude_(amplitude),
          period_s_(period_minutes * 60.0),
          noise_(noise),
          random_(seed) {}
    double value_at(double seconds) override;

private:
    double mean_, amplitude_, period_s_, noise_;
    std::mt19937 random_;
};

// One value per step, starting over after the last.
class TableProfile final : public SampleProfile {
public:
    TableProfile(std::vector<double> values, double step_minutes)
        : values_(std::move(values)), step_s_(step_minutes * 60.0) {}
    double value_at(double seconds) override;

private:
    std::vector<double> values_;
    double step_s_;
};

// "constant:V", "ramp:FROM:TO:PER_HOUR", "sine:MEAN:AMPL:PERIOD_MIN:NOISE",
// "file:PATH" or "file:PATH:STEP_MIN" (one value a line, '#' starts a comment).
// Throws std::invalid_argument with a one-line reason.
std::unique_ptr<SampleProfile> parse_profile(std::string_view text, std::uint32_t seed);

// Input 0 is the temperature, inputs 1-3 the analog channels.
struct SampleProfiles {
    std::unique_ptr<SampleProfile> temperature = std::make_unique<ConstantProfile>(23.0);
    std::array<std::unique_ptr<SampleProfile>, 3> analog = {std::make_unique<ConstantProfile>(1.0),
                                                            std::make_unique<ConstantProfile>(0.5),
                                                            std::make_unique<ConstantProfile>(1.5)};
};

// Sensor values as the recorder stores them: saturated, rounded to the nearest step.
std::uint8_t measured_temperature_code(double celsius);
std::uint8_t measured_analog_value(double volts);

}  // namespace kt43x::emu
