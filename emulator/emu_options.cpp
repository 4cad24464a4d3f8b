/*
 * Turns the command line of kt43x-emu into an EmuOptions in two passes. CLI11 first stores plain
 * values in the options and keeps texts with a syntax of their own in local strings. The parse
 * functions then convert those texts and throw std::invalid_argument, which parse_options prints
 * before returning 2. The options are filled in place, so they may be half filled when a status is
 * returned and are meant for use when nothing is.
 */
#include "emulator/emu_options.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace kt43x::emu {

namespace {

// A raw string, so help shows these line breaks as they stand. It describes the syntax read by
// parse_profile and parse_fault and has to change along with them.
constexpr const char* kFooter = R"(Profiles (temperature in degrees C, analog inputs in volts):
  constant:V                      a fixed value
  ramp:FROM:TO:PER_HOUR           from FROM toward TO at PER_HOUR a hour, then TO
  sine:MEAN:AMPL:PERIOD_MIN:NOISE sine wave plus uniform noise of +-NOISE
  file:PATH[:STEP_MIN]            one value a line, each held STEP_MIN minutes (1), repeated
Faults (KIND:RATE, RATE a probability per page answer):
  silence  no answer        crc    check bytes inverted   stray  one byte ahead of the answer
  short    1-33 bytes only  hangup the pseudo-terminal is closed and the program ends
While serving: SIGUSR1 or the line "start" on standard input gives the external start;
"quit" on standard input, SIGINT, SIGTERM or SIGHUP end the program (writing --write-image).
End of standard input is not an exit, so the program can run in the background.)";

// An unknown name gives nothing, which in EmuOptions means no model was chosen; the IsMember check
// on --model stops such a name earlier.
std::optional<RecorderModel> model_from(const std::string& name) {
    if (name == "KT430") return RecorderModel::KT430;
    if (name == "KT431") return RecorderModel::KT431;
    return std::nullopt;
}

DeviceDateTime parse_clock(const std::string& text) {
    DeviceDateTime t;
    char tail = 0;
    // The last %c catches anything after the seconds: "13:30:00" ends with six fields read,
    // "13:30:00Z" reads seven and is refused. The widths are upper limits, so 2026-1-5T7:3:0 is
    // read too.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        throw std::invalid_argument("--clock wants YYYY-MM-DDTHH:MM:SS or host, not '" + text + "'");
    using namespace std::chrono;
    const year_month_day date{year(t.year), month(static_cast<unsigned>(t.month)),
                              day(static_cast<unsigned>(t.day))};
    // date.ok() knows the lengths of months and leap years: 2028-02-29 passes, 2026-02-29 does
    // not.
    if (t.year < 2000 || t.year > 2099 || !date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        throw std::invalid_argument("--clock '" + text + "' is not a time between 2000 and 2099");
    // Derived after the check, because a date that is not ok() may have no defined day. Sunday is
    // 0, so 2026-12-25, a Friday, gives 5.
    t.day_of_week = static_cast<int>(weekday(sys_days(date)).c_encoding());
    return t;
}

// The names are combined with OR, so their order and repeats make no difference.
std::uint8_t parse_channels(const std::string& text) {
    static constexpr struct {
        const char* name;
        std::uint8_t bit;
    } kNames[] = {{"temp", channel::kTemperature},
                  {"adc1", channel::kAnalog1},
                  {"adc2", channel::kAnalog2},
                  {"adc3", channel::kAnalog3}};
    std::uint8_t bits = 0;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        // At the last name comma is npos; the length is then longer than the rest and substr cuts
        // it to the end of the text.
        const std::string name = text.substr(start, comma - start);
        std::uint8_t bit = 0;
        for (const auto& n : kNames)
            if (name == n.name) bit = n.bit;
        // A bit of 0 marks a name not in the table. The empty name after the comma in "temp," ends
        // here as well.
        if (bit == 0) throw std::invalid_argument("--channels: unknown channel '" + name + "'");
        bits |= bit;
        if (comma == std::string::npos) return bits;
        start = comma + 1;
    }
}

std::array<double, 6> parse_adc_thresholds(const std::string& text) {
    std::array<double, 6> volts{};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%lf:%lf:%lf:%lf:%lf:%lf%c", &volts[0], &volts[1], &volts[2], &volts[3],
                    &volts[4], &volts[5], &tail) != 6)
        throw std::invalid_argument("--adc-thresholds wants LO1:HI1:LO2:HI2:LO3:HI3 in volts");
    // Written as a negation so that NaN, which %lf can read, is refused: it fails both
    // comparisons.
    for (double v : volts)
        if (!(v >= 0 && v <= 2.04))
            throw std::invalid_argument("--adc-thresholds: volts must lie in 0..2.04");
    return volts;
}

std::array<std::uint8_t, 8> parse_serial(const std::string& text) {
    std::array<std::uint8_t, 8> serial{};
    // Checked up front because stoul would skip blanks, take a sign and stop quietly at the first
    // bad character.
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("--serial wants 16 hexadecimal digits");
    // Two digits make a byte and the first pair goes to the lowest address: "30AB..." starts with
    // 0x30, 0xAB.
    for (std::size_t i = 0; i < 8; ++i)
        serial[i] = static_cast<std::uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    return serial;
}

MissionRequest parse_mission(const std::string& text) {
    unsigned rate = 0, samples = 0;
    char tail = 0;
    // The range is tested on the wide values before the cast, so a rate of 256 is refused instead
    // of becoming 0. The sample limit is the largest 24-bit number.
    if (std::sscanf(text.c_str(), "%u:%u%c", &rate, &samples, &tail) != 2 || rate < 1 || rate > 255 ||
        samples < 1 || samples > 0xFFFFFF)
        throw std::invalid_argument(
            "--run-mission wants RATE:SAMPLES, rate 1-255 minutes, samples 1-16777215");
    return {static_cast<std::uint8_t>(rate), samples};
}

}  // namespace

std::optional<int> parse_options(int argc, char** argv, EmuOptions& o) {
    CLI::App app{
        "Emulated KT430/KT431 mission recorder served on a pseudo-terminal.\n"
        "Prints the terminal's device path as its first line of output.",
        "kt43x-emu"};
    app.footer(kFooter);

    // add_option keeps a reference to each variable and parse() writes through it, so they must
    // live until then. One left empty counts as not given.
    std::string model, clock, channels, adc_thresholds, serial, mission;
    // These defaults go through parse_profile like typed ones. The help texts below repeat them
    // and have to be kept in step.
    std::string temperature_profile = "constant:23.0";
    std::array<std::string, 3> analog_profiles = {"constant:1.0", "constant:0.5", "constant:1.5"};
    std::vector<std::string> faults;
    app.add_option("--model", model, "KT430 or KT431 (default: as --image shows, else KT430)")
        ->check(CLI::IsMember({"KT430", "KT431"}));
    app.add_option("--image", o.image_path, "start from this 6144-byte memory image");
    app.add_option("--write-image", o.write_image_path, "write the memory to this file on exit");
    app.add_option("--link", o.link_path, "also reach the terminal through this symbolic link");
    app.add_option("--speed", o.speed, "emulated seconds per real second; 0 stops the clock (default 1)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--baud", o.baud, "pace answers as at this baud rate, 0 for no pacing (default 9600)")
        ->check(CLI::Range(0, 4000000));
    app.add_option("--fault", faults, "inject a fault, KIND:RATE (repeatable)");
    app.add_option("--seed", o.seed, "seed of the fault and noise generators (default 1)");
    app.add_flag("--verbose", o.verbose, "log frames, faults and starts on standard error");
    app.add_option("--profile", temperature_profile, "temperature profile (default constant:23.0)");
    app.add_option("--adc1", analog_profiles[0], "analog channel 1 profile (default constant:1.0)");
    app.add_option("--adc2", analog_profiles[1], "analog channel 2 profile (default constant:0.5)");
    app.add_option("--adc3", analog_profiles[2], "analog channel 3 profile (default constant:1.5)");
    app.add_option("--clock", clock, "start the clock at YYYY-MM-DDTHH:MM:SS, or host (default host)");
    app.add_option("--low-threshold", o.low_threshold, "set the low temperature threshold, degrees C")
        ->check(CLI::Range(-40.0, 87.5));
    app.add_option("--high-threshold", o.high_threshold, "set the high temperature threshold, degrees C")
        ->check(CLI::Range(-40.0, 87.5));
    app.add_option("--delay", o.delay, "set the sample delay, minutes")->check(CLI::Range(0, 65535));
    app.add_flag("--rollover", o.rollover, "turn roll-over on");
    app.add_option("--channels", channels, "KT431 sampled channels, comma list of temp,adc1,adc2,adc3");
    app.add_option("--adc-thresholds", adc_thresholds, "KT431 thresholds LO1:HI1:LO2:HI2:LO3:HI3, volts");
    app.add_option("--serial", serial, "serial number, 16 hexadecimal digits in address order");
    app.add_option("--user-memory", o.user_memory, "user memory text, up to 32 characters");
    app.add_option(
        "--run-mission", mission,
        "no terminal: run a mission of SAMPLES samples at RATE minutes, write --write-image, exit");

    // A request for help arrives as a ParseError too. app.exit() prints the help or the error and
    // returns the status, 0 for help.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    try {
        if (!model.empty()) o.model = model_from(model);
        // "host" leaves the clock unset, which stands for the host's local time.
        if (!clock.empty() && clock != "host") o.clock = parse_clock(clock);
        for (const std::string& f : faults) o.faults.push_back(parse_fault(f));
        if (!channels.empty()) o.channels = parse_channels(channels);
        if (!adc_thresholds.empty()) o.adc_thresholds = parse_adc_thresholds(adc_thresholds);
        if (!serial.empty()) o.serial = parse_serial(serial);
        if (!mission.empty()) o.run_mission = parse_mission(mission);
        // size() counts bytes, so a UTF-8 letter outside ASCII uses more than one of the 32.
        if (o.user_memory && o.user_memory->size() > kPageSize)
            throw std::invalid_argument("--user-memory holds at most 32 characters");
        // Each input gets its own noise.
        o.profiles.temperature = parse_profile(temperature_profile, o.seed + 1);
        // With the default seed of 1 the temperature gets 2 and the analog inputs 3, 4 and 5, so a
        // seed repeats the whole set.
        for (std::size_t c = 0; c < 3; ++c)
            o.profiles.analog[c] =
                parse_profile(analog_profiles[c], o.seed + 2 + static_cast<std::uint32_t>(c));
        // Such a run opens no terminal, so without the file its samples would be lost.
        if (o.run_mission && o.write_image_path.empty())
            throw std::invalid_argument("--run-mission needs --write-image");
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "kt43x-emu: %s\n", e.what());
        return 2;
    }
    return std::nullopt;
}

}  // namespace kt43x::emu
