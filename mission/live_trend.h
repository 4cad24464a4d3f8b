// The mission control page's live trend: the reading of each poll of a
// recorder on a line over the last ten minutes, and what its strip chart
// draws of them, in the unit the page shows.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "mission/temperature_unit.h"

namespace kt43x {

using TrendClock = std::chrono::system_clock;
inline constexpr std::chrono::minutes kTrendSpan{10};
inline constexpr std::size_t kTrendChannels = 3;  // ADC 1 to 3 of a KT431

// "21:14:07", local time.
std::string time_of_day(TrendClock::time_point time);

struct TrendPoint {
    TrendClock::time_point time;
    double celsius = 0;
    std::array<std::optional<double>, kTrendChannels> volts{};  // the channels enabled at the poll
};

class LiveTrend {
public:
    // Drops the points more than the span before it; a clock set back starts afresh.
    void add(const TrendPoint& point);
    void set_thresholds(double low_celsius, double high_celsius);
    void clear();

    const std::deque<TrendPoint>& points() const { return points_; }
    const std::optional<double>& low_celsius() const { return low_; }
    const std::optional<double>& high_celsius() const { return high_; }

private:
    std::deque<TrendPoint> points_;
    std::optional<double> low_, high_;
};

struct ChartPoint {
    double seconds;  // from the chart's left edge, 0 to the span
    double value;
};

// What the strip chart draws: the temperature against the left axis in the
// unit, the analog channels against the right one in volts.
struct TrendChart {
    double span_seconds = 0;
    double bottom = 0, top = 0;  // the temperature axis, in the unit
    double volts_top = 0;        // the volts axis runs from 0
    std::vector<ChartPoint> temperature;
    std::array<std::vector<ChartPoint>, kTrendChannels> volts;
    std::optional<double> low_line, high_line;  // the thresholds, in the unit
    char unit = 'C';
};

TrendChart trend_chart(const LiveTrend& trend, TemperatureUnit unit);

// "Live trend of the last 10 minutes: 42 readings, latest 23.5 C at 21:14:07",
// the channels' volts after the temperature; the time is local.
std::string trend_description(const LiveTrend& trend, TemperatureUnit unit);

}  // namespace kt43x
