// The comparison graph's arithmetic, no Qt: up to 12 missions' lines on one
// time axis (clock times, or hours from each start), the Y axis in the unit
// or volts, the legend, the chosen mission's thresholds, the zoomed span and
// the time under a cursor. In device pixels, so screen and printer share it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mission/comparison.h"
#include "oscope_geometry.h"

namespace compare_chart {

using oscope::Point, oscope::Rect;

// Minutes on the comparison's axis, start < end.
struct Span {
    double start = 0, end = 1;
    bool operator==(const Span&) const = default;
};

// From the first point of any mission to the last; a minute wide when they share one time.
Span WholeSpan(const kt43x::comparison::Comparison& c);
// Half as wide around its middle, no narrower than a minute.
Span ZoomedIn(const Span& shown);
// Twice as wide around its middle, kept within the whole.
Span ZoomedOut(const Span& shown, const Span& whole);

struct Tick {
    int at = 0;         // pixel along its axis
    std::string text;   // the value; a clock time's "HH:MM"
    std::string below;  // a clock time's date, where it differs from the tick before
    bool operator==(const Tick&) const = default;
};

struct LegendEntry {
    std::string text;  // the mission's label
    Rect swatch;       // where its line's sample runs, along the middle
    Point textAt;      // left edge and top of the text
};

// How wide a UTF-8 text prints, in device pixels.
using TextWidth = std::function<int(const std::string&)>;

struct Chart {
    Rect client, plot;
    Span x;
    double yLow = 0, yHigh = 1;
    int fontHeight = 0;
    std::vector<Tick> xTicks, yTicks;  // X labels centred under their tick; Y labels right-aligned left of it
    std::string xTitle, yTitle;
    Point xTitleAt;  // centre of the text's top
    Point yTitleAt;  // turned a quarter left, centred on its baseline
    struct Threshold {
        int y = 0;
        std::string text;  // "High 46.4 F (mission 2)"
    };
    std::vector<Threshold> thresholds;
    std::vector<LegendEntry> legend;
    // Each mission's points in pixels: those in the span and one either side, so lines reach the edges.
    std::vector<std::vector<Point>> lines;
};

// fontHeight: the cell height of the labels' font, which width measures.
Chart LayOutChart(const kt43x::comparison::Comparison& c, const Span& shown, const Rect& client,
                  int fontHeight, const TextWidth& width);

int PixelOf(const Chart& chart, double minutes);
// The time under a cursor at x; nothing outside the plot.
std::optional<double> MinutesAt(const Chart& chart, int x);
// The span between two pixels of a drag, in either order; nothing for a drag narrower than two pixels.
std::optional<Span> SpanBetween(const Chart& chart, int x1, int x2);

// What a cursor at a time reads: "At TIME: LABEL VALUE; LABEL no sample" for each mission (values_at), the
// time a clock time's minute stamp or, by time since start, "1d 02h 05m from start".
std::string CursorText(const kt43x::comparison::Comparison& c, double minutes);

}  // namespace compare_chart
