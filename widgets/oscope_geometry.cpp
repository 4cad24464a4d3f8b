/*
 * Turns a series and its settings into a Drawing of pixel positions, and mouse positions back into
 * records. Draw works in a fixed order: it stores the shown range in the ViewState, finds the
 * value limits, lets LayOutAxes set the plot's left edge from the label digits, and then computes
 * columns, rows and the point table. The ViewState links the calls: Highest, Lowest and both zoom
 * steps read the range the last Draw left there, and the zoom steps write the range the next Draw
 * takes. The cursor and drag functions search the point table, so its records must be ordered by
 * x.
 */
#include "oscope_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mission/temperature_unit.h"

namespace oscope {

namespace {

// The size of the power of ten, used for label width: 1000 gives 3, 999 gives 2 and 0.05 gives 1.
// Zero is handled apart because its logarithm is minus infinity.
int Digits(double limit) {
    return limit == 0.0 ? 0 : std::abs(static_cast<int>(std::trunc(std::log10(std::abs(limit)))));
}

// The point indices a range covers, inside the series: trunc(start) while i < end.
struct IndexRange {
    int first = 0;
    int last = 0;  // exclusive
};

// A fractional end still takes in the sample it cuts: 2.5 to 4.2 covers indices 2, 3 and 4. A
// start past the series gives an empty range, so callers can index without another check.
IndexRange Scanned(double start, double end, std::size_t points) {
    const int first = std::max(0, static_cast<int>(std::trunc(start)));
    int last = first;
    while (last < static_cast<int>(points) && last < end) ++last;
    return {first, std::max(first, last)};
}

double InUnit(double celsius, const Settings& s) {
    return kt43x::in_unit(celsius, kt43x::unit_of_letter(s.unitChar));
}

// The fixed labels of the whole axis: 13 values, as the system prints them.
double FixedLabelValue(int i, const Settings& s) {
    // The temperature labels run from -40 C at i = 0 to 84 C at i = 12; rounding up happens in
    // Celsius, before the unit conversion.
    return s.histogramScale == 1 ? i * 0.17 : InUnit(std::ceil(i * 10.3333 - 40), s);
}

// How many bins from bin 0 a fixed label's value lies.
double FixedLabelBin(int i, const Settings& s) {
    // Works in volts or Celsius whatever unit is displayed, so a switch to another unit changes
    // the label text but not its place. The last temperature label, 84 C, lies at bin 62; the last
    // voltage label, 2.04 V, at bin 63.75.
    if (s.histogramScale == 1) return FixedLabelValue(i, s) / kBinVolts;
    return (std::ceil(i * 10.3333 - 40) - kFirstBinCelsius) / kBinCelsius;
}

int HistogramX(const Rect& p, const HistogramAxis& axis, double bin) {
    const int width = std::max(0, p.right - p.left);
    return static_cast<int>(std::trunc(p.left + (bin - axis.firstBin) * width / axis.span));
}

void LayOutHistogramLabels(Drawing& d, const Settings& s, const HistogramAxis& axis) {
    const Rect& p = d.frame.plot;
    const int y = p.bottom + 4;
    if (!axis.fitted) {
        for (int i = 0; i <= 12; ++i)
            d.xLabels.push_back({FormatFixed(FixedLabelValue(i, s), s.yDecimals),
                                 {HistogramX(p, axis, FixedLabelBin(i, s)), y},
                                 true});
        return;
    }
    // A fitted axis labels bin starts, at most 13 of them, the last at the axis end when it falls there.
    const int step = (axis.bars + 11) / 12;
    for (int bin = axis.firstBin; bin <= axis.firstBin + axis.bars; bin += step) {
        const bool volts = s.histogramScale == 1;
        const double value = volts ? bin * kBinVolts : InUnit(kFirstBinCelsius + bin * kBinCelsius, s);
        d.xLabels.push_back(
            {FormatFixed(value, volts ? 3 : s.yDecimals), {HistogramX(p, axis, bin), y}, true});
    }
}

void LayOutXLabels(Drawing& d, const Settings& s, const Limits& limits, const HistogramAxis& axis) {
    if (s.mode == GraphMode::Histogram) {
        LayOutHistogramLabels(d, s, axis);
        return;
    }
    const Rect& p = d.frame.plot;
    const double span = limits.right - limits.left;
    int n = span > 10 ? 10 : static_cast<int>(std::trunc(span));
    // A span below one sample would otherwise divide by zero in the value and pixel steps below.
    if (n == 0) n = 1;
    for (int i = 0; i <= n; ++i) {
        // Samples are numbered from 1 on the axis: six points give limits 0 to 5 and the labels 1
        // to 6, moved on by the sample offset.
        const double value = limits.left + (span / n) * i + s.sampleOffset + 1;
        d.xLabels.push_back(
            {FormatFixed(value, 0), {p.left + 10 + i * ((p.right - p.left) / n), p.bottom + 4}});
    }
}

}  // namespace

Frame SizeRect(int left, int top, int right, int bottom) {
    Frame f;
    f.client = {left, top, right, bottom};
    // Equals plot.bottom - plot.top: the 10 pixels above and 45 below are taken off. The plot's
    // left edge and width stay 0 until LayOutAxes knows the labels.
    f.plotHeight = (bottom - top) - 55;
    f.plot.top = top + 10;
    f.plot.right = right - 10;
    f.plot.bottom = bottom - 45;
    return f;
}

HistogramAxis WholeHistogramAxis(const Settings& s, int firstBin) {
    HistogramAxis axis;
    axis.firstBin = firstBin;
    // Voltage labels need 63.75 bins, so the bars become slightly narrower than with temperature
    // labels, where the 63 bars set the span.
    axis.span = std::max<double>(kHistogramBars, FixedLabelBin(12, s));
    return axis;
}

HistogramAxis ShownHistogramAxis(std::span<const double> series, const Settings& s, int firstBin) {
    if (!s.fitToData) return WholeHistogramAxis(s, firstBin);
    // Only drawn bins count: bin 63 is read but never drawn.
    const int end = std::min(firstBin + kHistogramBars, static_cast<int>(series.size()));
    int lowest = -1, highest = -1;
    for (int bin = std::max(0, firstBin); bin < end; ++bin)
        if (series[bin] != 0) {
            if (lowest < 0) lowest = bin;
            highest = bin;
        }
    // With no samples in the drawn bins there is nothing to fit, and a span of 0 would make
    // HistogramX divide by zero.
    if (lowest < 0) return WholeHistogramAxis(s, firstBin);
    return {lowest, highest - lowest + 1, static_cast<double>(highest - lowest + 1), true};
}

std::string FormatFixed(double value, int decimals) {
    char text[64];
    // snprintf cuts a text that does not fit the buffer instead of writing past it.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Drawing LayOutAxes(const Frame& frame, const Settings& s, const Limits& limits, int dpi,
                   const std::optional<HistogramAxis>& axis) {
    Drawing d;
    d.frame = frame;
    d.limits = limits;
    Rect& p = d.frame.plot;
    const int digits = std::max(Digits(limits.upper), Digits(limits.lower));
    // Six pixels per character, with room for sign, point and spare, plus 20. Limits of -10 and 10
    // with 3 decimals give 6 * (1 + 3 + 4) + 20 = 68 pixels. Everything placed horizontally below
    // depends on this, so it must come first.
    p.left = frame.client.left + 6 * (digits + s.yDecimals + 4) + 20;
    d.frame.plotWidth = p.right - p.left;

    const int mid = (p.top + p.bottom) / 2;
    const int quarter = d.frame.plotHeight / 4;
    d.gridRows = {mid - quarter, mid, mid + quarter};

    d.fontHeight = dpi / 8;
    const int yDecimals = s.mode == GraphMode::Histogram ? 0 : s.yDecimals;
    for (int i = 0; i <= 10; ++i) {
        const double value = limits.lower + (limits.upper - limits.lower) * 0.1 * i;
        d.yLabels.push_back({FormatFixed(value, yDecimals),
                             {p.left - dpi / 24, p.bottom + i * ((p.top - p.bottom) / 10) - dpi / 10}});
    }
    LayOutXLabels(d, s, limits, axis ? *axis : WholeHistogramAxis(s));
    d.xTitle = {s.xUnits, {(p.left + p.right) / 2, p.bottom + dpi / 16 + dpi / 8}};
    d.yTitle = {s.yUnits, {p.left - 3 * (dpi / 8), (p.top + p.bottom) / 2}};
    return d;
}

Drawing Draw(std::span<const double> series, const Settings& s, const Frame& frame, int dpi,
             ViewState& view) {
    // Stored before the return for an empty series, so the view always describes the latest draw.
    // With showAll the kept zoom range is left alone.
    view.viewStart = view.showAll ? 0.0 : view.zoomStart;
    view.viewEnd = view.showAll ? static_cast<double>(series.size()) : view.zoomEnd;
    const IndexRange scanned = Scanned(view.viewStart, view.viewEnd, series.size());

    // Starting at 0 keeps the upper limit from going below zero, even when all samples are
    // negative.
    double ymax = 0.0;
    double ymin = kLowestStart;
    for (int i = scanned.first; i < scanned.last; ++i) {
        ymax = std::max(ymax, series[i]);
        ymin = std::min(ymin, series[i]);
    }
    // A flat series would make the height per unit infinite. A series of all 5s is shown from 4 to
    // 6.
    if (ymin == ymax) {
        ymin -= 1;
        ymax += 1;
    }
    if (s.fitToThresholds) {
        ymin = s.lowThreshold - 1.0;
        ymax = s.highThreshold + 1.0;
    }
    const bool highLine = s.mode == GraphMode::Datalog && ymin < s.highThreshold && s.highThreshold < ymax;
    const bool lowLine = s.mode == GraphMode::Datalog && ymin < s.lowThreshold && s.lowThreshold < ymax;
    // Bars stand on zero. This comes after the widening above, so a histogram of empty bins still
    // has the range 0 to 1.
    if (s.mode == GraphMode::Histogram) ymin = 0.0;

    if (series.empty()) return LayOutAxes(frame, s, {1.0, 10.0, 0.0, 9.0}, dpi);

    const int first = static_cast<int>(std::trunc(view.viewStart));
    const HistogramAxis axis = ShownHistogramAxis(series, s, first);
    Drawing d = LayOutAxes(frame, s, {ymin, ymax, view.viewStart, view.viewEnd - 1}, dpi, axis);
    const Rect& p = d.frame.plot;
    const int width =
        std::max(0, p.right - p.left);  // a control narrower than its labels plots on one column
    d.yinc = (p.bottom - p.top) / (ymax - ymin);
    d.barWidth = width / axis.span;
    const double spans = view.viewEnd - view.viewStart - 1;
    // N points have N - 1 gaps: 101 points on 500 pixels are 5 apart. A single point has no gap to
    // divide by and sits at the left edge.
    d.xinc = spans >= 1 ? width / spans : width;
    // Pixel rows grow downwards, so ymin falls on the plot's bottom. With bottom 210, ymin 0 and
    // 20 pixels per unit, the value 2.5 lands on row 160.
    const auto rowOf = [&](double value) {
        return static_cast<int>(std::trunc(p.bottom - (value - ymin) * d.yinc));
    };

    if (s.mode == GraphMode::Histogram) {
        for (int bin = axis.firstBin; bin < axis.firstBin + axis.bars; ++bin) {
            const double value = bin >= 0 && bin < static_cast<int>(series.size()) ? series[bin] : 0.0;
            d.records.push_back({HistogramX(p, axis, bin), rowOf(value), value, bin});
        }
        return d;
    }

    if (highLine) d.highLineY = rowOf(s.highThreshold);
    if (lowLine) d.lowLineY = rowOf(s.lowThreshold);
    // A zoom kept through new data may reach past a shorter series: plot what exists.
    const int count = std::min(static_cast<int>(std::trunc(view.viewEnd - view.viewStart)),
                               static_cast<int>(series.size()) - first);
    for (int i = 0; i < count; ++i) {
        const double value = series[first + i];
        // With the range fitted to the thresholds, samples may lie outside it; they are drawn
        // along the plot's edge while the record keeps the true value.
        const int y = std::clamp(rowOf(value), p.top, p.bottom);
        d.records.push_back({static_cast<int>(std::trunc(i * d.xinc + p.left)), y, value, first + i});
    }
    if (s.showMarkers) d.markerSize = dpi / 60;
    return d;
}

double Highest(std::span<const double> series, const ViewState& view) {
    // The end is truncated here, so a sample the range covers only in part at its end is not
    // counted, unlike in the limits Draw computes.
    const IndexRange r = Scanned(view.viewStart, std::trunc(view.viewEnd), series.size());
    // max_element on an empty range returns its end, which must not be dereferenced.
    if (r.first == r.last) return 0.0;
    return *std::max_element(series.begin() + r.first, series.begin() + r.last);
}

double Lowest(std::span<const double> series, const ViewState& view) {
    const IndexRange r = Scanned(view.viewStart, std::trunc(view.viewEnd), series.size());
    double lowest = kLowestStart;
    for (int i = r.first; i < r.last; ++i) lowest = std::min(lowest, series[i]);
    return lowest;
}

namespace {
// Records run left to right, so the last one at or left of x is a search.
int LastAtOrLeftOf(std::span<const PlotRecord> records, int x) {
    // Finds the first record right of x; the one before it is the answer, or -1 when there is
    // none. Where several records share a column, the last one wins.
    const auto after = std::upper_bound(records.begin(), records.end(), x,
                                        [](int value, const PlotRecord& r) { return value < r.x; });
    return static_cast<int>(after - records.begin()) - 1;
}
}  // namespace

std::optional<int> CursorRecord(std::span<const PlotRecord> records, int mouseX) {
    if (records.size() <= 1) return std::nullopt;
    const int k = LastAtOrLeftOf(records, mouseX);
    if (k < 0) return std::nullopt;
    return k;
}

// Needs at least one record. Positions outside the table pick its nearest end, where CursorRecord
// gives nothing on the left.
int RecordAt(std::span<const PlotRecord> records, int x) {
    const int last = static_cast<int>(records.size()) - 1;
    if (x <= records.front().x) return 0;
    if (x >= records.back().x) return last;
    return std::min(LastAtOrLeftOf(records, x), last - 1);
}

std::optional<std::pair<int, int>> DragSelection(std::span<const PlotRecord> records, int startX,
                                                 int mouseX) {
    if (records.empty()) return std::nullopt;
    const int c = static_cast<int>(records.size());
    const int start = RecordAt(records, startX);
    // Anywhere in the last gap picks the last record, so it can be selected without hitting its
    // exact column. With records at 0, 10, 20 and 30, a drag from 12 to 25 selects 1 to 3.
    const bool inLastInterval = c >= 2 && records[c - 2].x <= mouseX && mouseX <= records[c - 1].x;
    const int end = inLastInterval ? c - 1 : RecordAt(records, mouseX);
    return std::pair{std::min(start, end), std::max(start, end)};
}

bool ZoomIn(ViewState& view, int points) {
    if (view.selectionStart == 0 && view.selectionEnd == 0) return false;
    view.showAll = false;
    // Turns the inclusive last record into an exclusive end. With the view starting at 100, a
    // selection of 10 to 20 becomes the zoom range 110 to 121.
    if (view.selectionEnd + 1 < points) ++view.selectionEnd;
    view.zoomStart = view.viewStart + view.selectionStart;
    view.zoomEnd = view.viewStart + view.selectionEnd;
    return true;
}

void ZoomOut(ViewState& view, int points) {
    view.showAll = false;
    // A fifth of the shown width is added on each side, within 0 and points: 100 to 200 becomes 80
    // to 220. The view range itself changes with the next Draw, so a second call before it gives
    // the same result.
    const double w = (view.viewEnd - view.viewStart) * 0.2;
    view.zoomStart = view.viewStart - w > 0 ? view.viewStart - w : 0.0;
    view.zoomEnd = view.viewEnd + w >= points ? points : view.viewEnd + w;
}

}  // namespace oscope
