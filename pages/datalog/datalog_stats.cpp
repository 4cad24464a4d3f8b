/*
 * Works out figures for a range of a decoded datalog and words them as text lines. ShownStatistics
 * clips the range, takes extremes, mean and deviation in the log's own unit, and for temperatures
 * goes through Celsius to MeanKineticTemperature. StatisticsLines then formats what it is handed:
 * fields that stay empty for a voltage log drop their part of the text. Nothing is kept between
 * calls.
 */
#include "datalog_stats.h"

#include <algorithm>
#include <cmath>

#include "report/printf.h"

namespace kt43x::datalog {

namespace {
constexpr double kKelvin = 273.15;

double ToCelsius(double value, char unit) { return unit == 'F' ? (value - 32.0) / 1.8 : value; }
double FromCelsius(double celsius, char unit) { return unit == 'F' ? celsius * 1.8 + 32.0 : celsius; }
}  // namespace

std::optional<double> MeanKineticTemperature(std::span<const double> celsius) {
    if (celsius.empty()) return std::nullopt;
    // ln(mean(exp(a_i))) with a_i = -E/R / T_i, as a_max + ln(mean(exp(a_i - a_max))).
    double largest = -INFINITY;
    // With the largest exponent factored out, its term becomes exp(0) = 1, so the sum is at least
    // 1 and its logarithm stays finite even where the plain exponentials would all underflow to
    // zero. Equal readings give back their own value.
    for (double c : celsius) largest = std::max(largest, -kActivationOverGasConstant / (c + kKelvin));
    double sum = 0;
    for (double c : celsius) sum += std::exp(-kActivationOverGasConstant / (c + kKelvin) - largest);
    const double logMean = largest + std::log(sum / static_cast<double>(celsius.size()));
    return -kActivationOverGasConstant / logMean - kKelvin;
}

std::optional<Statistics> ShownStatistics(const DecodedDatalog& d, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(d.values.size()) - 1);
    // An out-of-range request is clipped, not refused: -5 to 1000 over 10 values becomes 0 to 9.
    // An empty log gives last = -1 and a reversed range stays reversed, so both end here.
    if (first > last) return std::nullopt;
    const std::span<const double> shown(d.values.data() + first, static_cast<std::size_t>(last - first + 1));
    Statistics s;
    s.count = static_cast<int>(shown.size());
    s.first = first;
    s.last = last;
    // On ties minmax_element gives the first minimum and the last maximum: 5, 7, 5, 7 starting at
    // index 10 yields minimumAt 10 and maximumAt 13.
    const auto [low, high] = std::minmax_element(shown.begin(), shown.end());
    s.minimum = *low;
    s.maximum = *high;
    s.minimumAt = first + static_cast<int>(low - shown.begin());
    s.maximumAt = first + static_cast<int>(high - shown.begin());
    double sum = 0;
    for (double v : shown) sum += v;
    s.mean = sum / s.count;
    double squares = 0;
    for (double v : shown) squares += (v - s.mean) * (v - s.mean);
    // Divides by the count, not count - 1, so a single sample gives 0; 2 and 4 give 1.
    s.standardDeviation = std::sqrt(squares / s.count);
    if (d.voltage) return s;

    std::vector<double> celsius;
    celsius.reserve(shown.size());
    for (double v : shown) celsius.push_back(ToCelsius(v, d.unit));
    s.meanKinetic = FromCelsius(*MeanKineticTemperature(celsius), d.unit);
    const long above =
        std::count_if(shown.begin(), shown.end(), [&](double v) { return v > d.highThreshold; });
    const long below =
        std::count_if(shown.begin(), shown.end(), [&](double v) { return v < d.lowThreshold; });
    // A sample beyond a threshold counts as one full interval: 3 samples at a rate of 10 give 30.
    // A reading equal to the threshold counts on neither side.
    s.minutesAbove = above * d.mission.sampleRate;
    s.minutesBelow = below * d.mission.sampleRate;
    return s;
}

std::string DurationText(long minutes) {
    // 1501 gives "1d 01h 01m".
    return report::Printf("%ldd %02ldh %02ldm", minutes / 1440, minutes / 60 % 24, minutes % 60);
}

std::vector<std::string> StatisticsLines(const DecodedDatalog& d, const Statistics& s) {
    const char letter = ValueLetter(d);
    const char* number = d.voltage ? "%.3f %c" : "%.1f %c";
    const auto value = [&](double v) { return report::Printf(number, v, letter); };
    const auto stamp = [&](int index) { return MinuteStampText(SampleTime(d, index)); };
    std::vector<std::string> lines;
    lines.push_back(
        report::Printf("Samples: %d, from %s to %s", s.count, stamp(s.first).c_str(), stamp(s.last).c_str()));
    lines.push_back("Minimum: " + value(s.minimum) + " at " + stamp(s.minimumAt) +
                    "   Maximum: " + value(s.maximum) + " at " + stamp(s.maximumAt));
    std::string spread = "Mean: " + value(s.mean) + "   Standard deviation: " + value(s.standardDeviation);
    if (s.meanKinetic) spread += "   MKT: " + value(*s.meanKinetic);
    lines.push_back(spread);
    // The alarms are the mission's, whatever range is shown; flags alone would
    // read Clear after Stop Mission.
    if (s.minutesAbove && s.minutesBelow)
        lines.push_back("Above " + value(d.highThreshold) + ": " + DurationText(*s.minutesAbove) +
                        "   Below " + value(d.lowThreshold) + ": " + DurationText(*s.minutesBelow) +
                        "   Alarm Hi / Lo: " + (high_alarm_set(d.mission) ? "Set" : "Clear") + " / " +
                        (low_alarm_set(d.mission) ? "Set" : "Clear"));
    return lines;
}

}  // namespace kt43x::datalog
