/*
 * Lays out a chart of several missions as pixel positions and texts; nothing is painted here. The
 * span to show comes from WholeSpan, a zoom or SpanBetween, and LayOutChart turns it and the
 * Comparison into a Chart. PixelOf, MinutesAt and SpanBetween convert through that Chart's plot
 * rectangle and span, so both must be filled in first. Times are in minutes.
 */
#include "compare_chart.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "mission/datalog_stats.h"
#include "report/printf.h"

namespace compare_chart {

namespace {

using kt43x::comparison::Alignment;
using kt43x::comparison::Comparison;

// Tick steps in minutes: clock times at round minutes, hours and days; hours from start at tenths and up.
constexpr double kClockSteps[] = {1,   2,   5,    10,   15,   30,    60,    120,   180,
                                  360, 720, 1440, 2880, 4320, 10080, 20160, 40320, 80640};
constexpr double kElapsedSteps[] = {6,    12,   30,   60,   120,   180,   360,   720,
                                    1440, 2880, 4320, 7200, 14400, 28800, 57600, 115200};

std::string DateOf(double minutes) {
    // The clock ticks are multiples of whole-minute steps, so the cast loses nothing. A time that
    // clock_time cannot turn into a date shows as dashes.
    const auto t = kt43x::comparison::clock_time(static_cast<std::int64_t>(minutes));
    return t ? report::Printf("%04d-%02d-%02d", t->year, t->month, t->day) : "----------";
}
std::string TimeOf(double minutes) {
    const auto t = kt43x::comparison::clock_time(static_cast<std::int64_t>(minutes));
    return t ? report::Printf("%02d:%02d", t->hour, t->minute) : "--:--";
}

// 1, 2 or 5 times a power of ten, the least with at most `most` steps across the range.
double NiceStep(double range, int most) {
    // The range must be above zero for the logarithm. A range of 37 with at most 8 steps gives
    // 4.625, and the next round step is 5.
    const double rough = range / std::max(most, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= rough) return f * power;
    return 10 * power;
}

// A step of 0.5 has a logarithm of about -0.3, which floors to -1 and gives one decimal; 20 gives
// none. The small addition keeps a logarithm that falls just short of a whole number from costing
// an extra decimal.
int DecimalsOf(double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))); }

// The ends may run downwards: a fraction of 0.25 from 200 to 100 gives 175.
int Scaled(double fraction, int from, int to) {
    return from + static_cast<int>(std::lround(fraction * (to - from)));
}

}  // namespace

Span WholeSpan(const Comparison& c) {
    double low = INFINITY, high = -INFINITY;
    for (const auto& s : c.series)
        if (!s.minutes.empty()) {
            // Takes the first and last sample as the extremes, so the minutes must be in rising
            // order.
            low = std::min(low, s.minutes.front());
            high = std::max(high, s.minutes.back());
        }
    // No samples give 0 to 1, and a single moment t gives t to t + 1, so the span has a width to
    // divide by.
    if (!(low < high)) return {std::isfinite(low) ? low : 0, (std::isfinite(low) ? low : 0) + 1};
    return {low, high};
}

Span ZoomedIn(const Span& shown) {
    const double middle = (shown.start + shown.end) / 2;
    // Half the width round the same middle: 0 to 120 becomes 30 to 90. The width does not go below
    // one minute.
    const double half = std::max((shown.end - shown.start) / 4, 0.5);
    return {middle - half, middle + half};
}

Span ZoomedOut(const Span& shown, const Span& whole) {
    const double width = std::min(2 * (shown.end - shown.start), whole.end - whole.start);
    // Twice the width round the same middle, pushed back inside the whole: 0 to 30 of 0 to 120
    // would start at -15 and becomes 0 to 60.
    const double start = std::clamp((shown.start + shown.end - width) / 2, whole.start, whole.end - width);
    return {start, start + width};
}

// A time outside the span gives a pixel outside the plot, which the lines of LayOutChart make use
// of.
int PixelOf(const Chart& chart, double minutes) {
    return Scaled((minutes - chart.x.start) / (chart.x.end - chart.x.start), chart.plot.left,
                  chart.plot.right);
}

std::optional<double> MinutesAt(const Chart& chart, int x) {
    if (x < chart.plot.left || x > chart.plot.right) return std::nullopt;
    return chart.x.start +
           (chart.x.end - chart.x.start) * (x - chart.plot.left) / (chart.plot.right - chart.plot.left);
}

std::optional<Span> SpanBetween(const Chart& chart, int x1, int x2) {
    // The two ends may come in either order and lie outside the plot. The clamp puts them inside,
    // so MinutesAt has a value for both.
    const int from = std::clamp(std::min(x1, x2), chart.plot.left, chart.plot.right);
    const int to = std::clamp(std::max(x1, x2), chart.plot.left, chart.plot.right);
    if (to - from < 2) return std::nullopt;
    return Span{*MinutesAt(chart, from), *MinutesAt(chart, to)};
}

// The order of the steps matters: the legend fixes the bottom of the plot, the height then sets
// the Y step, the Y labels set the left edge, and only then is there a width for the X ticks.
Chart LayOutChart(const Comparison& c, const Span& shown, const Rect& client, int fontHeight,
                  const TextWidth& width) {
    Chart chart;
    chart.client = client;
    chart.x = shown;
    chart.fontHeight = fontHeight;
    const int f = fontHeight;
    const bool byClock = c.alignment == Alignment::Clock;
    const char letter = c.volts ? 'V' : kt43x::unit_letter(c.unit);
    chart.xTitle = byClock ? "Date and time (recorder's clock)" : "Hours from start";
    chart.yTitle = c.volts ? "Voltage (V)" : std::string("Temperature (") + letter + ")";

    // The legend under the axes, as many labels to a row as the width takes.
    int widest = 0;
    for (const auto& m : c.missions) widest = std::max(widest, width(m.label));
    // Line sample, gap, label and gap. With f = 12 and a widest label of 80 that is 36 + 6 + 80 +
    // 24 = 146, so a client 500 wide takes (500 - 24) / 146 = 3 to a row, and 5 missions need 2
    // rows.
    const int entryWidth = 3 * f + f / 2 + widest + 2 * f;
    const int perRow = std::max(1, (client.right - client.left - 2 * f) / std::max(entryWidth, 1));
    const int rows = (static_cast<int>(c.missions.size()) + perRow - 1) / perRow;
    const int rowHeight = f + f / 3;
    const int legendTop = client.bottom - rows * rowHeight - f / 2;
    for (std::size_t i = 0; i < c.missions.size(); ++i) {
        const int left = client.left + 2 * f + static_cast<int>(i) % perRow * entryWidth;
        const int top = legendTop + static_cast<int>(i) / perRow * rowHeight;
        chart.legend.push_back(
            {c.missions[i].label, {left, top, left + 3 * f, top + f}, {left + 3 * f + f / 2, top}});
    }

    // The Y range: every value shown and the thresholds, out to whole steps.
    double low = INFINITY, high = -INFINITY;
    for (const auto& s : c.series)
        for (std::size_t p = 0; p < s.minutes.size(); ++p)
            if (s.minutes[p] >= shown.start && s.minutes[p] <= shown.end) {
                low = std::min(low, s.values[p]);
                high = std::max(high, s.values[p]);
            }
    if (c.thresholds) {
        // Each threshold counts for both ends, so the range holds them even if low lies above
        // high.
        low = std::min({low, c.thresholds->low, c.thresholds->high});
        high = std::max({high, c.thresholds->low, c.thresholds->high});
    }
    // Nothing in view and no thresholds gives 0 to 1. A flat line gets half a unit on either side,
    // since NiceStep needs a range above zero.
    if (!std::isfinite(low)) low = 0, high = 1;
    if (high - low < 1e-9) low -= 0.5, high += 0.5;

    chart.plot.top = client.top + f / 2;
    // Leaves room for the tick labels, two rows by the clock (time and date) and one otherwise,
    // and for the axis title.
    chart.plot.bottom = legendTop - (byClock ? 2 : 1) * (f + f / 4) - f - f / 2;
    const int ySteps = std::max(2, (chart.plot.bottom - chart.plot.top) / (2 * f));
    const double yStep = NiceStep(high - low, ySteps);
    // Rounds outwards: 18.3 to 24.1 with a step of 2 becomes 18 to 26.
    chart.yLow = std::floor(low / yStep) * yStep;
    chart.yHigh = std::ceil(high / yStep) * yStep;
    if (chart.yHigh - chart.yLow < yStep) chart.yHigh = chart.yLow + yStep;
    const int yDecimals = DecimalsOf(yStep);
    std::vector<std::string> yTexts;
    int labelWidth = 0;
    // The extra half step keeps the top label when the repeated additions end slightly above
    // yHigh.
    for (double v = chart.yLow; v <= chart.yHigh + yStep / 2; v += yStep) {
        // A value that should be zero but is slightly off becomes exactly 0.0, so no label reads
        // "-0.0".
        yTexts.push_back(oscope::FormatFixed(std::abs(v) < yStep / 2 ? 0.0 : v, yDecimals));
        labelWidth = std::max(labelWidth, width(yTexts.back()));
    }
    chart.plot.left = client.left + f + f / 2 + labelWidth + f / 2;
    chart.plot.right = client.right - 2 * f;
    const auto yPixel = [&](double v) {
        // Pixels count downwards, so the scale runs from the bottom to the top.
        return Scaled((v - chart.yLow) / (chart.yHigh - chart.yLow), chart.plot.bottom, chart.plot.top);
    };
    for (std::size_t i = 0; i < yTexts.size(); ++i)
        chart.yTicks.push_back({yPixel(chart.yLow + static_cast<double>(i) * yStep), yTexts[i], ""});
    chart.yTitleAt = {client.left + f, (chart.plot.top + chart.plot.bottom) / 2};

    // X ticks at whole steps, as many as their labels leave room for.
    const int xLabelWidth = width(byClock ? "0000-00-00" : "0000.0") + f;
    const int most = std::max(1, (chart.plot.right - chart.plot.left) / std::max(xLabelWidth, 1));
    const auto& steps =
        byClock ? std::span<const double>(kClockSteps) : std::span<const double>(kElapsedSteps);
    // Past the table (missions years apart), whole multiples of its last step.
    const double range = shown.end - shown.start;
    // A range of 1000000 minutes with at most 5 ticks needs 200000 a step, 2.48 times 80640, so
    // the step is 3 * 80640 = 241920.
    double step = steps.back() * std::ceil(range / most / steps.back());
    // The table rises, so the first step that fits is the finest.
    for (double s : steps)
        if (range / s <= most) {
            step = s;
            break;
        }
    std::string lastDate;
    // Starts at the first multiple inside the span: a start of 95 with a step of 60 gives 120.
    for (double m = std::ceil(shown.start / step) * step; m <= shown.end; m += step) {
        Tick tick{PixelOf(chart, m), "", ""};
        if (byClock) {
            tick.text = TimeOf(m);
            // The date stands only under the first tick of each day; lastDate starts empty, so the
            // first tick has one.
            if (const std::string date = DateOf(m); date != lastDate) tick.below = lastDate = date;
        } else {
            // Steps under an hour need the decimal: 90 minutes at a step of 30 reads "1.5".
            tick.text = oscope::FormatFixed(m / 60, step < 60 ? 1 : 0);
        }
        chart.xTicks.push_back(tick);
    }
    chart.xTitleAt = {(chart.plot.left + chart.plot.right) / 2, legendTop - f - f / 2};

    if (c.thresholds) {
        const char* number = c.volts ? "%.3f %c" : "%.1f %c";
        const std::string of = c.thresholdsOf ? " (mission " + std::to_string(*c.thresholdsOf + 1) + ")" : "";
        chart.thresholds.push_back(
            {yPixel(c.thresholds->high), "High " + report::Printf(number, c.thresholds->high, letter) + of});
        chart.thresholds.push_back(
            {yPixel(c.thresholds->low), "Low " + report::Printf(number, c.thresholds->low, letter) + of});
    }

    for (const auto& s : c.series) {
        const auto first = std::lower_bound(s.minutes.begin(), s.minutes.end(), shown.start);
        const auto last = std::upper_bound(s.minutes.begin(), s.minutes.end(), shown.end);
        // Takes one sample more on each side, so the line runs on to the plot's edges. Samples at
        // 0, 10, 20, 30 and 40 with 15 to 25 shown give 10, 20 and 30; the outer two lie beyond
        // the plot.
        const std::size_t from = static_cast<std::size_t>(std::max<long>(0, first - s.minutes.begin() - 1));
        const std::size_t to =
            std::min(s.minutes.size(), static_cast<std::size_t>(last - s.minutes.begin() + 1));
        std::vector<Point> line;
        line.reserve(to - std::min(from, to));
        for (std::size_t p = from; p < to; ++p)
            line.push_back({PixelOf(chart, s.minutes[p]), yPixel(s.values[p])});
        // A series without samples still adds an empty line, so lines and series keep the same
        // index.
        chart.lines.push_back(std::move(line));
    }
    return chart;
}

std::string CursorText(const kt43x::comparison::Comparison& c, double minutes) {
    using namespace kt43x;
    // Only the heading uses the rounded minute; the values are looked up at the exact position.
    const auto whole = std::llround(minutes);
    std::string text = "At " +
                       (c.alignment == comparison::Alignment::Clock
                            ? datalog::minute_stamp_text(comparison::clock_time(whole))
                            : datalog::duration_text(whole) + " from start") +
                       ":";
    const auto values = comparison::values_at(c, minutes);
    const char letter = c.volts ? 'V' : unit_letter(c.unit);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values and missions are paired by index.
        text += (i ? "; " : " ") + c.missions[i].label + " ";
        text += values[i] ? report::Printf(c.volts ? "%.3f %c" : "%.1f %c", *values[i], letter) : "no sample";
    }
    return text;
}

}  // namespace compare_chart
