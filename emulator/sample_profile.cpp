#include "emulator/sample_profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "link/device_memory.h"

namespace kt43x::emu {

double RampProfile::value_at(double seconds) {
    const double moved = std::abs(per_hour_) * seconds / 3600.0;
    return from_ <= to_ ? std::min(from_ + moved, to_) : std::max(from_ - moved, to_);
}

double SineProfile::value_at(double seconds) {
    // Built from the raw generator output so the noise is the same on every library.
    const double unit = static_cast<double>(random_()) / static_cast<double>(std::mt19937::max());
    return mean_ + amplitude_ * std::sin(2.0 * std::numbers::pi * seconds / period_s_) +
           noise_ * (2.0 * unit - 1.0);
}

double TableProfile::value_at(double seconds) {
    const auto step = static_cast<std::size_t>(std::max(0.0, seconds) / step_s_);
    return values_[step % values_.size()];
}

namespace {

std::vector<std::string_view> split(std::string_view text, std::size_t max_fields) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < max_fields) {
        const auto colon = text.find(':');
        if (colon == std::string_view::npos) break;
        fields.push_back(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    fields.push_back(text);
    return fields;
}

double number(std::string_view field, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size() || !std::isfinite(value))
        throw std::invalid_argument("bad number '" + std::string(field) + "' in profile '" +
                                    std::string(text) + "'");
    return value;
}

std::vector<double> read_values(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read profile file '" + path + "'");
    std::vector<double> values;
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const auto last = line.find_last_not_of(" \t\r");
        values.push_back(number(std::string_view(line).substr(first, last - first + 1), path));
    }
    if (values.empty()) throw std::invalid_argument("profile file '" + path + "' holds no values");
    return values;
}

}  // namespace

std::unique_ptr<SampleProfile> parse_profile(std::string_view text, std::uint32_t seed) {
    const auto colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view rest =
        colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    auto fields = [&](std::size_t count) {
        auto f = split(rest, count);
        if (f.size() != count || colon == std::string_view::npos)
            throw std::invalid_argument("profile '" + std::string(text) + "' needs " + std::to_string(count) +
                                        " values");
        return f;
    };

    if (kind == "constant") {
        return std::make_unique<ConstantProfile>(number(fields(1)[0], text));
    }
    if (kind == "ramp") {
        const auto f = fields(3);
        return std::make_unique<RampProfile>(number(f[0], text), number(f[1], text), number(f[2], text));
    }
    if (kind == "sine") {
        const auto f = fields(4);
        const double period = number(f[2], text);
        const double noise = number(f[3], text);
        if (period <= 0 || noise < 0)
            throw std::invalid_argument("profile '" + std::string(text) +
                                        "' needs a positive period and noise >= 0");
        return std::make_unique<SineProfile>(number(f[0], text), number(f[1], text), period, noise, seed);
    }
    if (kind == "file") {
        // The step is the part after the last colon only when it is a number,
        // so paths with colons still work.
        std::string path(rest);
        double step = 1.0;
        const auto last = rest.rfind(':');
        if (last != std::string_view::npos) {
            const std::string_view tail = rest.substr(last + 1);
            double value = 0;
            const auto [end, error] = std::from_chars(tail.data(), tail.data() + tail.size(), value);
            if (error == std::errc{} && end == tail.data() + tail.size()) {
                if (value <= 0)
                    throw std::invalid_argument("profile '" + std::string(text) + "' needs a positive step");
                step = value;
                path = std::string(rest.substr(0, last));
            }
        }
        if (path.empty()) throw std::invalid_argument("profile '" + std::string(text) + "' names no file");
        return std::make_unique<TableProfile>(read_values(path), step);
    }
    throw std::invalid_argument("unknown profile '" + std::string(text) +
                                "' (constant, ramp, sine or file expected)");
}

std::uint8_t measured_temperature_code(double celsius) {
    const double limited = std::clamp(celsius, temperature_celsius(0), temperature_celsius(255));
    return temperature_code(limited + 0.25);  // nearest half degree
}

std::uint8_t measured_analog_value(double volts) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(volts / 0.008), 0L, 255L));
}

}  // namespace kt43x::emu
