// What a datalog shows of a mission for the display options: the chosen
// channel's points in the unit (or in volts), the graph's threshold lines and
// axis titles, the points' times and numbers, and "Datalog.txt" with its CSV
// form. A unit or channel switch is a new series of the same mission.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datalog_document.h"
#include "mission.h"
#include "temperature_unit.h"

namespace kt43x::datalog {

struct DatalogOptions {
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;  // as the pages start
    Channel channel = Channel::Temperature;              // KT431 only
};

// The graph's threshold lines.
struct ThresholdLines {
    double low = 0, high = 0;
};

struct DatalogSeries {
    bool voltage = false;        // values in volts (a KT431 analog channel)
    std::vector<double> values;  // the points, oldest first
    // The temperature thresholds in the unit, or an analog channel's own in volts.
    ThresholdLines lines;
    std::string xUnits, yUnits;  // the graph's titles
};

// Whether the options show volts: a KT431 analog channel.
bool shows_volts(const Mission& m, const DatalogOptions& options);
// The letter after a value: the unit, or V for volts.
char value_letter(const Mission& m, const DatalogOptions& options);
// The codes of the channel shown, oldest first.
const std::vector<std::uint8_t>& shown_codes(const Mission& m, const DatalogOptions& options);
// A code of the channel shown as a value: in the unit, or in volts.
double shown_value(const Mission& m, const DatalogOptions& options, std::uint8_t code);
// The mission's temperature thresholds in the unit.
double low_threshold(const Mission& m, TemperatureUnit unit);
double high_threshold(const Mission& m, TemperatureUnit unit);

DatalogSeries datalog_series(const Mission& m, const DatalogOptions& options);

// The time of the point at index i: start + rate x (offset + i) minutes.
std::optional<DeviceDateTime> sample_time(const Mission& m, int index);
// "MM/DD/YYYY HH:MM", or dashes for a time that is no calendar date.
std::string minute_stamp_text(const std::optional<DeviceDateTime>& t);
// The number of the point at index i in the mission, counted from 1.
inline std::uint32_t sample_number(const Mission& m, int index) {
    return m.records.offset + static_cast<std::uint32_t>(index) + 1;
}

// "Datalog.txt": a header line and one line per point; empty without points.
std::vector<std::string> export_lines(const Mission& m, const DatalogOptions& options);
// The same as CSV, beyond the original: a header row, then per point its
// number, ISO 8601 time, the value in C and F (or volts), the serial number
// and the user memory text (its Latin-1 bytes as UTF-8).
std::vector<std::string> csv_lines(const Mission& m, const DatalogOptions& options);

}  // namespace kt43x::datalog
