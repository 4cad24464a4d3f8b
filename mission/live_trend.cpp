/*
 * Keeps a sliding window of polled readings and turns it into chart data or a sentence. Points and
 * thresholds are stored in Celsius and volts, and the unit is applied on each call, so switching
 * it needs no new readings. Chart and sentence both go by the newest point, not the present
 * moment, so neither changes between polls.
 */
#include "live_trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "link/device_memory.h"

namespace kt43x {

namespace {

constexpr double kAxisStep = 5.0;                               // the temperature axis ends on whole fives
constexpr double kEmptyLowCelsius = 0, kEmptyHighCelsius = 40;  // before any reading or threshold

}  // namespace

std::string time_of_day(TrendClock::time_point time) {
    const std::time_t t = TrendClock::to_time_t(time);
    std::tm local{};
    // Fills a local struct, where localtime would share one between threads.
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

void LiveTrend::add(const TrendPoint& point) {
    if (!points_.empty() && point.time < points_.back().time) points_.clear();
    // Appended before the trimming below, so the deque never runs empty there: the new point's own
    // age is zero. A point exactly ten minutes old stays.
    points_.push_back(point);
    while (point.time - points_.front().time > kTrendSpan) points_.pop_front();
}

void LiveTrend::set_thresholds(double low_celsius, double high_celsius) {
    low_ = low_celsius;
    high_ = high_celsius;
}

void LiveTrend::clear() {
    points_.clear();
    low_.reset();
    high_.reset();
}

TrendChart trend_chart(const LiveTrend& trend, TemperatureUnit unit) {
    TrendChart chart;
    chart.span_seconds = std::chrono::duration<double>(kTrendSpan).count();
    chart.volts_top = analog_volts(255);
    chart.unit = unit_letter(unit);
    if (trend.low_celsius()) chart.low_line = in_unit(*trend.low_celsius(), unit);
    if (trend.high_celsius()) chart.high_line = in_unit(*trend.high_celsius(), unit);

    // Collects everything the temperature axis must span, thresholds included, so their lines stay
    // on the chart when the readings are far from them.
    std::vector<double> values;
    for (const auto& line : {chart.low_line, chart.high_line})
        if (line) values.push_back(*line);
    if (!trend.points().empty()) {
        // The newest point sits at the right edge.
        const TrendClock::time_point left = trend.points().back().time - kTrendSpan;
        for (const TrendPoint& p : trend.points()) {
            // The newest point gets 600 seconds, one taken 30 seconds before it 570.
            const double seconds = std::chrono::duration<double>(p.time - left).count();
            chart.temperature.push_back({seconds, in_unit(p.celsius, unit)});
            values.push_back(chart.temperature.back().value);
            for (std::size_t c = 0; c < kTrendChannels; ++c)
                if (p.volts[c]) chart.volts[c].push_back({seconds, *p.volts[c]});
        }
    }
    // Also keeps minmax below from an empty range, which it does not allow.
    if (values.empty()) values = {in_unit(kEmptyLowCelsius, unit), in_unit(kEmptyHighCelsius, unit)};
    const auto [lowest, highest] = std::ranges::minmax(values);
    // A margin of one degree keeps a line off the chart's edge.
    chart.bottom = std::floor((lowest - 1) / kAxisStep) * kAxisStep;
    // Values from 21.2 to 23.5 give an axis of 20 to 25; a highest of 24.5 passes 25 with its
    // margin and gives 30.
    chart.top = std::ceil((highest + 1) / kAxisStep) * kAxisStep;
    return chart;
}

std::string trend_description(const LiveTrend& trend, TemperatureUnit unit) {
    std::string text = "Live trend of the last " + std::to_string(kTrendSpan.count()) + " minutes: ";
    const auto& points = trend.points();
    if (points.empty()) return text + "no readings";
    char part[64];
    std::snprintf(part, sizeof part, "%zu reading%s, latest %.1f %c", points.size(),
                  points.size() == 1 ? "" : "s", in_unit(points.back().celsius, unit), unit_letter(unit));
    text += part;
    for (std::size_t c = 0; c < kTrendChannels; ++c) {
        // Only the newest point counts here: a channel disabled at the last poll is left out even
        // if earlier points have it.
        if (!points.back().volts[c]) continue;
        std::snprintf(part, sizeof part, ", ADC %zu %.3f V", c + 1, *points.back().volts[c]);
        text += part;
    }
    return text + " at " + time_of_day(points.back().time);
}

}  // namespace kt43x
