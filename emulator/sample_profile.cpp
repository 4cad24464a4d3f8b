/*
 * Turns a short profile text into an object that yields a sensor reading for a given emulated
 * second, and turns readings into the one-byte codes the recorder stores. The parser picks the
 * kind by the text before the first colon and, for a file, loads the values up front, so later
 * readings need no file access. Constant, ramp and table readings depend only on the time asked
 * for. A sine reading also draws from its generator, so its noise depends on how many readings
 * came before.
 */
#include "emulator/sample_profile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "link/device_memory.h"
#include "link/regular_file.h"
#include "link/system_message.h"
#include "link/utf8_text.h"

namespace kt43x::emu {

double RampProfile::value_at(double seconds) {
    // The sign of the rate is ignored, since the end points give the direction. From 20 to 30 at 5
    // an hour, 3600 seconds give 25, and from 7200 seconds on the result stays 30.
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
    // Times before zero read the first value. With three values and a step of 60 seconds, second
    // 200 is step 3, which wraps to the first value again. The modulo needs a table that is not
    // empty, which read_values makes sure of.
    const auto step = static_cast<std::size_t>(std::max(0.0, seconds) / step_s_);
    return values_[step % values_.size()];
}

namespace {

std::vector<std::string_view> split(std::string_view text, std::size_t max_fields) {
    std::vector<std::string_view> fields;
    // The last field takes whatever is left, colons included. With a limit of 3, "1:2:3:4" gives
    // "1", "2" and "3:4", and the number check then refuses the surplus.
    while (fields.size() + 1 < max_fields) {
        const auto colon = text.find(':');
        if (colon == std::string_view::npos) break;
        fields.push_back(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    fields.push_back(text);
    return fields;
}

// A piece of a file as the error line shows it: escaped, and cut short,
// since a binary file's "line" can be long.
std::string shown(std::string_view text) {
    constexpr std::size_t kMostShown = 40;
    if (text.size() <= kMostShown) return escaped_text(text);
    return escaped_text(text.substr(0, kMostShown)) + "...";
}

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

[[noreturn]] void bad_number(std::string_view field, std::string_view text) {
    refuse("bad number '" + shown(field) + "' in profile '" + escaped_text(text) + "'");
}

double number(std::string_view field, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The conversion stops at the first character it cannot use, so "12abc" would pass as 12
    // without the end check. It also accepts "inf" and "nan", which no profile can work with.
    if (error != std::errc{} || end != field.data() + field.size() || !std::isfinite(value))
        bad_number(field, text);
    return value;
}

[[noreturn]] void cannot_read(const std::string& path, const std::string& why) {
    refuse("cannot read profile file '" + escaped_text(path) + "': " + why);
}

// The file is opened without waiting and checked before a byte is read, so a
// FIFO or a device (/dev/zero) is refused instead of hanging the program.
FileDescriptor open_profile_file(const std::string& path) {
    std::string why;
    FileDescriptor fd = open_regular_file(path, why);
    if (fd.get() < 0) cannot_read(path, why);
    return fd;
}

bool is_comment(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r");
    return first != std::string_view::npos && line[first] == '#';
}

// One value a line. No number is as long as kLongestLine, so a longer line
// (a binary file) ends the reading there instead of filling memory.
std::vector<double> read_values(const std::string& path) {
    constexpr std::size_t kLongestLine = 256;
    const FileDescriptor file = open_profile_file(path);
    std::vector<double> values;
    std::string line;
    const auto take = [&] {
        const auto first = line.find_first_not_of(" \t\r");
        // Blank lines and comment lines add no value. A '#' behind a number is not cut off, so
        // "21.5 # warm" is refused as a bad number.
        if (first != std::string::npos && !is_comment(line)) {
            const auto last = line.find_last_not_of(" \t\r");
            values.push_back(number(std::string_view(line).substr(first, last - first + 1), path));
        }
        line.clear();
    };
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        // A signal that interrupts the read is not a failure, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannot_read(path, system_message(errno));
        if (n == 0) break;
        for (const char c : std::string_view(buffer, static_cast<std::size_t>(n))) {
            if (c == '\n') {
                take();
            } else if (line.size() < kLongestLine) {
                line += c;
            } else if (!is_comment(line)) {
                // A comment line may be longer than the limit: its surplus bytes are dropped up to
                // the newline, since it gives no value anyway.
                bad_number(line, path);
            }
        }
    }
    // The last line may lack its newline. If it had one, the line is empty here and nothing is
    // added.
    take();
    if (values.empty()) refuse("profile file '" + escaped_text(path) + "' holds no values");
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
        // Splitting an empty text still gives one empty field, so "constant" without a colon would
        // pass the count alone. The colon test catches it.
        if (f.size() != count || colon == std::string_view::npos)
            refuse("profile '" + escaped_text(text) + "' needs " + std::to_string(count) + " values");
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
        // The period is a divisor in value_at, so zero must not get through.
        if (period <= 0 || noise < 0)
            refuse("profile '" + escaped_text(text) + "' needs a positive period and noise >= 0");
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
            // "file:a.txt:5" reads a.txt with a step of 5 minutes, while "file:a:b.txt" takes
            // "a:b.txt" as the path and keeps the step of 1. A path that itself ends in a colon
            // and a number needs its step written out: "file:log:5:1" reads "log:5".
            if (error == std::errc{} && end == tail.data() + tail.size()) {
                if (value <= 0) refuse("profile '" + escaped_text(text) + "' needs a positive step");
                step = value;
                path = std::string(rest.substr(0, last));
            }
        }
        if (path.empty()) refuse("profile '" + escaped_text(text) + "' names no file");
        return std::make_unique<TableProfile>(read_values(path), step);
    }
    refuse("unknown profile '" + escaped_text(text) + "' (constant, ramp, sine or file expected)");
}

std::uint8_t measured_temperature_code(double celsius) {
    // The limits are the two ends of the byte's own scale, so a profile value far outside it is
    // pulled in before the conversion.
    const double limited = std::clamp(celsius, temperature_celsius(0), temperature_celsius(255));
    return temperature_code(limited + 0.25);  // nearest half degree
}

std::uint8_t measured_analog_value(double volts) {
    // One step is 8 mV: 1.0 V gives 125, and 2.04 V is the top at 255. The limit must come before
    // the cast, which would turn 256 into 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(volts / 0.008), 0L, 255L));
}

}  // namespace kt43x::emu
