/*
 * Turns a decoded Mission into what a user sees of one channel: values and threshold lines for the
 * graph, and lines of text for two export forms. shown_codes() picks the channel's stored bytes
 * and shown_value() converts them, to volts for an analog channel and to the chosen temperature
 * unit otherwise. A sample's index is the same in the codes and in the times, so the exports pair
 * the two by position.
 */
#include "datalog_series.h"

#include "link/utf8_text.h"
#include "report/csv.h"
#include "report/printf.h"

namespace kt43x::datalog {

// For a KT430 the channel option is ignored, here and in shown_codes(), because its records hold
// temperature alone.
bool shows_volts(const Mission& m, const DatalogOptions& options) {
    return m.model == RecorderModel::KT431 && options.channel != Channel::Temperature;
}

char value_letter(const Mission& m, const DatalogOptions& options) {
    return shows_volts(m, options) ? 'V' : unit_letter(options.unit);
}

// Returns a reference into the mission, or to a static empty list when it has no series, so the
// caller must keep the mission alive while using it.
const std::vector<std::uint8_t>& shown_codes(const Mission& m, const DatalogOptions& options) {
    static const std::vector<std::uint8_t> kNone;
    if (m.records.series.empty()) return kNone;
    const int at = m.model == RecorderModel::KT431 ? byte_position(m.channelEnables, options.channel) : 0;
    return m.records.series[static_cast<std::size_t>(at)];
}

double shown_value(const Mission& m, const DatalogOptions& options, std::uint8_t code) {
    return shows_volts(m, options) ? analog_volts(code) : temperature_in(code, options.unit);
}

double low_threshold(const Mission& m, TemperatureUnit unit) {
    return temperature_in(m.summary.lowCode, unit);
}
double high_threshold(const Mission& m, TemperatureUnit unit) {
    return temperature_in(m.summary.highCode, unit);
}

DatalogSeries datalog_series(const Mission& m, const DatalogOptions& options) {
    DatalogSeries s;
    s.voltage = shows_volts(m, options);
    for (const std::uint8_t code : shown_codes(m, options)) s.values.push_back(shown_value(m, options, code));
    if (s.voltage) {
        // Low and high of channels 1 to 3 follow each other on the analog page.
        const auto low = static_cast<std::size_t>(2 * (static_cast<int>(options.channel) - 1));
        // ADC 2 gives low = 2, so entries 2 and 3 are its low and high. AdcThresholdValues has the
        // opposite order, high first.
        s.lines = {analog_volts(m.analogThresholds[low]), analog_volts(m.analogThresholds[low + 1])};
    } else {
        s.lines = {low_threshold(m, options.unit), high_threshold(m, options.unit)};
    }
    s.xUnits = report::Printf("Samples (Sample Rate = %-3d min)", m.summary.sampleRate);
    s.yUnits = s.voltage ? "Voltage (V)" : std::string("Temperature (") + unit_letter(options.unit) + ")";
    return s;
}

// index counts kept records from 0 and is not checked, so it must be below the number of samples.
std::optional<DeviceDateTime> sample_time(const Mission& m, int index) {
    return m.records.times[static_cast<std::size_t>(index)];
}

std::string minute_stamp_text(const std::optional<DeviceDateTime>& t) {
    return t ? report::Printf("%02d/%02d/%d %02d:%02d", t->month, t->day, t->year, t->hour, t->minute)
             : std::string("--/--/---- --:--");
}

std::vector<std::string> export_lines(const Mission& m, const DatalogOptions& options) {
    std::vector<std::string> lines;
    const auto& codes = shown_codes(m, options);
    if (codes.empty()) return lines;
    const MissionSummary& s = m.summary;
    // The thresholds are those of the temperature, in the chosen unit, even when the samples below
    // are volts. The user memory comes last and unquoted, so a comma in it cannot shift the fields
    // before it.
    lines.push_back(report::Printf("%d,%d,", static_cast<int>(codes.size()), s.sampleRate) +
                    minute_stamp_text(s.start) + "," +
                    report::Printf("%2.1f,%2.1f,%s,%s,%c,", low_threshold(m, options.unit),
                                   high_threshold(m, options.unit), s.lowAlarm ? "1" : "0",
                                   s.highAlarm ? "1" : "0", unit_letter(options.unit)) +
                    s.userMemory);
    // Neighbouring analog codes are 8 mV apart, which one decimal would hide.
    const char* number = shows_volts(m, options) ? "%.3f" : "%2.1f";
    for (std::size_t i = 0; i < codes.size(); ++i)
        lines.push_back(minute_stamp_text(sample_time(m, static_cast<int>(i))) + ", " +
                        report::Printf(number, shown_value(m, options, codes[i])));
    return lines;
}

std::vector<std::string> csv_lines(const Mission& m, const DatalogOptions& options) {
    std::vector<std::string> lines;
    const auto& codes = shown_codes(m, options);
    if (codes.empty()) return lines;
    const bool voltage = shows_volts(m, options);
    // The header's columns must match the cells pushed below: five for volts, six for temperature,
    // which is given in both units whatever options.unit says.
    lines.push_back(report::CsvRow(
        voltage ? std::vector<std::string>{"Sample", "Time", "Voltage (V)", "Serial Number", "User Memory"}
                : std::vector<std::string>{"Sample", "Time", "Temperature (C)", "Temperature (F)",
                                           "Serial Number", "User Memory"}));
    std::string serial = m.summary.serial;
    while (!serial.empty() && serial.back() == ' ') serial.pop_back();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto t = sample_time(m, index);
        // A sample without a time keeps its row, with an empty cell, so the columns stay aligned.
        std::vector<std::string> row{std::to_string(sample_number(m, index)), t ? report::IsoTime(*t) : ""};
        if (voltage) {
            row.push_back(report::Printf("%.3f", analog_volts(codes[i])));
        } else {
            row.push_back(report::Printf("%.1f", temperature_in(codes[i], TemperatureUnit::Celsius)));
            row.push_back(report::Printf("%.1f", temperature_in(codes[i], TemperatureUnit::Fahrenheit)));
        }
        row.push_back(serial);
        // The user memory is taken as Latin-1, so characters above 0x7F become two bytes in the
        // UTF-8 row.
        row.push_back(latin1_to_utf8(m.summary.userMemory));
        lines.push_back(report::CsvRow(row));
    }
    return lines;
}

}  // namespace kt43x::datalog
