// Statistics of the points a datalog graph shows: count, first and last time,
// minimum and maximum with their times, mean, standard deviation, the mean
// kinetic temperature and the time beyond each threshold.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datalog_series.h"

namespace kt43x::datalog {

// Activation energy over the gas constant (USP <1160>), in kelvin.
inline constexpr double kActivationOverGasConstant = 10000.0;

// The mean kinetic temperature of temperatures in degrees C, in degrees C;
// nothing for no values. Stable for any number of equal extremes: the
// largest term is factored out before the exponentials are summed.
std::optional<double> mean_kinetic_temperature(std::span<const double> celsius);

struct Statistics {
    int count = 0;
    int first = 0, last = 0;  // indices of the first and last point
    double minimum = 0, maximum = 0;
    int minimumAt = 0, maximumAt = 0;  // the first point with each
    double mean = 0;
    double standardDeviation = 0;       // of the points themselves (n, not n - 1)
    std::optional<double> meanKinetic;  // in the unit shown; temperatures only
    // Temperatures only: samples above the high and below the low threshold, times the rate.
    std::optional<long> minutesAbove, minutesBelow;
    bool operator==(const Statistics&) const = default;
};

// Over the points first to last (indices into the series shown, both included); nothing when none.
std::optional<Statistics> shown_statistics(const Mission& m, const DatalogOptions& options, int first,
                                           int last);

// "1d 02h 05m".
std::string duration_text(long minutes);

// The statistics' parts as the lines show them: values with their unit letter, times as minute stamps,
// durations as duration_text; the thresholds' parts are empty for a channel without thresholds.
struct StatisticsTexts {
    std::string first, last;
    std::string minimum, minimumAt, maximum, maximumAt;
    std::string mean, standardDeviation, meanKinetic;  // meanKinetic empty for volts
    std::string high, above, low, below;
    std::string alarms;  // "Set / Clear": the high alarm, then the low
};
StatisticsTexts statistics_texts(const Mission& m, const DatalogOptions& options, const Statistics& s);

// The statistics as lines, for the page's panel and the report.
std::vector<std::string> statistics_lines(const Mission& m, const DatalogOptions& options,
                                          const Statistics& s);

}  // namespace kt43x::datalog
