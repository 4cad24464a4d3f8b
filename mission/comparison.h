// Several missions side by side: each one's series on a common time axis
// (by the recorder's clock, or by the time since its start), the value each
// shows at a time under a cursor, the figures of each (the mission value's
// own statistics) and the comparison's CSV. Plain C++; the graph, the print
// job, the window and the tool show what this computes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datalog_series.h"
#include "datalog_stats.h"
#include "mission.h"
#include "report/reading_seal.h"
#include "temperature_unit.h"

namespace kt43x::comparison {

inline constexpr int kFewestMissions = 2, kMostMissions = 12;

enum class Alignment { Clock, Elapsed };

struct ComparedMission {
    Mission mission;
    // The channel compared: a mission's temperature unless it sampled none (a KT431 with analog
    // channels only), then its first analog channel, in volts.
    datalog::Channel channel = datalog::Channel::Temperature;
    std::string label;  // "SERIAL16 YYYY-MM-DD HH:MM" (serial in 16 hex digits; start, or dashes)
};

// One mission's points on the common axis, oldest first.
struct ComparedSeries {
    std::vector<double> minutes;  // Clock: minutes since 2000-01-01 00:00 of the recorder's clock;
                                  // Elapsed: minutes since the mission's start
    std::vector<double> values;   // in the unit, or in volts
    int sampleRate = 0;           // minutes between points
};

struct Comparison {
    Alignment alignment = Alignment::Clock;
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;
    bool volts = false;  // every series in volts
    std::vector<ComparedMission> missions;
    std::vector<ComparedSeries> series;  // one per mission, in the same order
    // The thresholds of the mission chosen for them, in the unit or volts; none when none was chosen.
    std::optional<datalog::ThresholdLines> thresholds;
    std::optional<int> thresholdsOf;  // index of that mission
};

// The channel a mission is compared by (see ComparedMission::channel); nothing for a mission without samples
// of any channel.
std::optional<datalog::Channel> compared_channel(const Mission& m);
// The mission an image holds, decoded for its model, as every comparison reads it.
Mission mission_of_image(const DeviceMemoryImage& image);
// The mission of a memory image file; nothing when the file is no image, with load_image_file's reason.
std::optional<Mission> mission_of_image_file(const std::string& path, std::string* why);
// "SERIAL16 YYYY-MM-DD HH:MM".
std::string mission_label(const Mission& m);

// Refuses, with one line: fewer than 2 or more than 12 missions, a mission without samples or without a
// sample rate (its points would share one time), missions whose values are of different kinds (a temperature
// with volts), a thresholdsOf that names no mission; under Clock alignment, a mission whose start stamp is no
// calendar time or whose points run past the year 9999 (its points have no clock time).
std::optional<Comparison> compare(std::vector<Mission> missions, Alignment alignment, TemperatureUnit unit,
                                  std::optional<int> thresholdsOf, std::string* why);

// The recorder's clock time of a minute on the Clock axis; nothing past the year 9999.
std::optional<DeviceDateTime> clock_time(std::int64_t minutes);

// The value of each mission at a time on the axis: its point at that time or within half its sample interval
// of it (the nearest; the earlier of two equally near), or nothing ("no sample").
std::vector<std::optional<double>> values_at(const Comparison& c, double minutes);

// Each mission's figures over all its points: the mission value's own statistics (datalog::shown_statistics
// with the comparison's unit and the mission's channel), so they equal `kt43xctl stats` of that mission.
std::vector<datalog::Statistics> figures(const Comparison& c);

// The printed comparison's table: for each mission a row "N. LABEL" with its figures under it in the lines
// of the datalog statistics (samples with first and last time, minimum and maximum with their times, mean,
// standard deviation, MKT, time above and below its thresholds, alarm flags), then for a mission whose
// seal (seals[i], by the missions' order) holds signatures "Signatures:", each signature and its hash
// line, then a blank line.
std::vector<std::string> figures_lines(const Comparison& c,
                                       const std::vector<std::optional<report::ReadingSeal>>& seals = {});

// The comparison as a table: one row per distinct time at which any mission has a point, in time order,
// with each mission's value there, or nothing where it has none.
struct ComparisonRow {
    std::int64_t minutes = 0;  // on the axis
    std::vector<std::optional<double>> values;
};
std::vector<ComparisonRow> comparison_rows(const Comparison& c);

// RFC 4180 rows (without line ends): a header "Time" (Clock; ISO 8601 "YYYY-MM-DDTHH:MM") or "Minutes"
// (Elapsed) and one column per mission headed by its label; then one row per distinct time at which any
// mission has a point, in time order, the cell empty where a mission has none; values with one decimal in
// the unit (three in volts).
std::vector<std::string> csv_lines(const Comparison& c);

}  // namespace kt43x::comparison
