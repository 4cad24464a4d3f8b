/*
 * Reduces a range of a mission's shown points to figures, then to texts, then to printable lines.
 * shown_statistics calculates in the unit the user reads, statistics_texts formats its result and
 * statistics_lines joins those texts. The same mission and options must go into every stage,
 * because Statistics records neither the unit nor the channel. Volts and temperatures differ by
 * what is absent: optionals left unset become empty strings, and an empty string drops its part of
 * the lines.
 */
#include "datalog_stats.h"

#include <algorithm>
#include <cmath>

#include "report/printf.h"

namespace kt43x::datalog {

namespace {
constexpr double kKelvin = 273.15;
}  // namespace

// The exponent needs absolute temperatures, so each input must lie above -273.15. Warm points
// weigh more than cold ones: 20 and 30 give exponents of about -34.11 and -32.99, a log mean of
// -33.40 and a result near 26.3, against a plain mean of 25.
std::optional<double> mean_kinetic_temperature(std::span<const double> celsius) {
    if (celsius.empty()) return std::nullopt;
    // ln(mean(exp(a_i))) with a_i = -E/R / T_i, as a_max + ln(mean(exp(a_i - a_max))).
    double largest = -INFINITY;
    for (double c : celsius) largest = std::max(largest, -kActivationOverGasConstant / (c + kKelvin));
    double sum = 0;
    // After the subtraction no exponent is above 0 and the largest term is 1, so the sum cannot
    // vanish and its logarithm stays finite.
    for (double c : celsius) sum += std::exp(-kActivationOverGasConstant / (c + kKelvin) - largest);
    const double logMean = largest + std::log(sum / static_cast<double>(celsius.size()));
    return -kActivationOverGasConstant / logMean - kKelvin;
}

std::optional<Statistics> shown_statistics(const Mission& m, const DatalogOptions& options, int first,
                                           int last) {
    const auto& codes = shown_codes(m, options);
    // Clamping lets callers pass a range wider than the series: with 5 codes, -2 to 9 becomes 0 to
    // 4. Without codes last becomes -1, so the test below covers the empty channel too.
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(codes.size()) - 1);
    if (first > last) return std::nullopt;
    // The values as shown: every figure in the unit (or volts) the user reads.
    std::vector<double> shown;
    shown.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        shown.push_back(shown_value(m, options, codes[static_cast<std::size_t>(i)]));
    Statistics s;
    s.count = static_cast<int>(shown.size());
    s.first = first;
    s.last = last;
    const auto [low, high] = std::minmax_element(shown.begin(), shown.end());
    s.minimum = *low;
    s.maximum = *high;
    // Positions in shown count from the start of the range, so first is added to get series
    // indices: position 3 of a range starting at 10 is point 13.
    s.minimumAt = first + static_cast<int>(low - shown.begin());
    s.maximumAt = first + static_cast<int>(high - shown.begin());
    double sum = 0;
    for (double v : shown) sum += v;
    s.mean = sum / s.count;
    double squares = 0;
    for (double v : shown) squares += (v - s.mean) * (v - s.mean);
    s.standardDeviation = std::sqrt(squares / s.count);
    // Volts leave meanKinetic and both minute counts unset, which is how the text functions
    // recognise a channel without them.
    if (shows_volts(m, options)) return s;

    // In kelvin from the values shown, so the figure is the one those values give.
    std::vector<double> celsius;
    celsius.reserve(shown.size());
    for (double v : shown) celsius.push_back(celsius_of(v, options.unit));
    // The dereference holds because the range check above guarantees at least one value.
    s.meanKinetic = in_unit(*mean_kinetic_temperature(celsius), options.unit);
    const double highLine = high_threshold(m, options.unit), lowLine = low_threshold(m, options.unit);
    // Both comparisons are strict, so a point exactly on a threshold line counts as neither above
    // nor below.
    const long above = std::count_if(shown.begin(), shown.end(), [&](double v) { return v > highLine; });
    const long below = std::count_if(shown.begin(), shown.end(), [&](double v) { return v < lowLine; });
    // Each point stands for one whole sampling interval: 3 points above at a rate of 10 minutes
    // give 30.
    s.minutesAbove = above * m.summary.sampleRate;
    s.minutesBelow = below * m.summary.sampleRate;
    return s;
}

// Days are not capped, while hours and minutes are remainders: 1565 minutes give 1, 26 % 24 = 2
// and 5, so "1d 02h 05m".
std::string duration_text(long minutes) {
    return report::Printf("%ldd %02ldh %02ldm", minutes / 1440, minutes / 60 % 24, minutes % 60);
}

// Only formats: the figures in s are already in the unit of the options, so other options here
// would put the wrong letter on them.
StatisticsTexts statistics_texts(const Mission& m, const DatalogOptions& options, const Statistics& s) {
    const char letter = value_letter(m, options);
    const char* number = shows_volts(m, options) ? "%.3f %c" : "%.1f %c";
    const auto value = [&](double v) { return report::Printf(number, v, letter); };
    const auto stamp = [&](int index) { return minute_stamp_text(sample_time(m, index)); };
    StatisticsTexts t;
    t.first = stamp(s.first);
    t.last = stamp(s.last);
    t.minimum = value(s.minimum);
    t.minimumAt = stamp(s.minimumAt);
    t.maximum = value(s.maximum);
    t.maximumAt = stamp(s.maximumAt);
    t.mean = value(s.mean);
    t.standardDeviation = value(s.standardDeviation);
    if (s.meanKinetic) t.meanKinetic = value(*s.meanKinetic);
    // The alarms are the mission's, whatever range is shown; flags alone would
    // read Clear after Stop Mission.
    if (s.minutesAbove && s.minutesBelow) {
        // These five texts are filled together or not at all, which lets statistics_lines test
        // alarms alone.
        t.high = value(high_threshold(m, options.unit));
        t.above = duration_text(*s.minutesAbove);
        t.low = value(low_threshold(m, options.unit));
        t.below = duration_text(*s.minutesBelow);
        t.alarms = std::string(high_alarm_set(m.summary) ? "Set" : "Clear") + " / " +
                   (low_alarm_set(m.summary) ? "Set" : "Clear");
    }
    return t;
}

// Gives three lines for volts and a fourth, with the thresholds and alarms, for temperatures.
std::vector<std::string> statistics_lines(const Mission& m, const DatalogOptions& options,
                                          const Statistics& s) {
    const StatisticsTexts t = statistics_texts(m, options, s);
    std::vector<std::string> lines;
    lines.push_back(report::Printf("Samples: %d, from %s to %s", s.count, t.first.c_str(), t.last.c_str()));
    lines.push_back("Minimum: " + t.minimum + " at " + t.minimumAt + "   Maximum: " + t.maximum + " at " +
                    t.maximumAt);
    std::string spread = "Mean: " + t.mean + "   Standard deviation: " + t.standardDeviation;
    if (!t.meanKinetic.empty()) spread += "   MKT: " + t.meanKinetic;
    lines.push_back(spread);
    if (!t.alarms.empty())
        lines.push_back("Above " + t.high + ": " + t.above + "   Below " + t.low + ": " + t.below +
                        "   Alarm Hi / Lo: " + t.alarms);
    return lines;
}

}  // namespace kt43x::datalog
