// The graph's arithmetic, no Qt: rectangles, limits, labels, point tables,
// the record under the mouse, the drag selection and the zoom steps. All in
// device pixels of the surface drawn on, so screen and printer share it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mission/histogram_bins.h"

namespace oscope {

enum class GraphMode { Datalog, Histogram };

inline constexpr int kHistogramBars = kt43x::kWrittenBins;
// The recorder's histogram bins: bin i starts at 2i - 40 C, or at 0.032 i V.
using kt43x::kBinCelsius, kt43x::kBinVolts, kt43x::kFirstBinCelsius;
inline constexpr double kLowestStart = 20000.0;  // where the search for the lowest value starts

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct PlotRecord {
    int x = 0;
    int y = 0;
    double value = 0.0;
    int sample = 0;  // index into the series
};

struct CursorPoint {
    bool valid = false;
    int record = 0;
    int sample = 0;
    double value = 0.0;
    Point mouse;
    Point pixel;
};

// The shown range and the last drag of one graph.
struct ViewState {
    bool showAll = true;
    double zoomStart = 0.0, zoomEnd = 0.0;     // point indices, end exclusive
    double viewStart = 0.0, viewEnd = 0.0;     // the range of the last draw
    int selectionStart = 0, selectionEnd = 0;  // records, relative to the view start
};

struct Settings {
    GraphMode mode = GraphMode::Datalog;
    int yDecimals = 3;
    std::string xUnits = "Samples";
    std::string yUnits = "Y units";
    char unitChar = 0;       // 'C' or 'F': histogram temperature labels
    int histogramScale = 0;  // 0 temperature labels, 1 voltage labels
    float highThreshold = 0.0f;
    float lowThreshold = 0.0f;
    int sampleOffset = 0;
    bool showMarkers = false;
    bool fitToThresholds = false;
    bool fitToData = false;  // histogram: the X axis spans the bins that hold samples
};

// All a draw needs of a graph: the series, how it is drawn, the range shown
// and the sample the cursor marks. The screen keeps its own; a printed
// report carries a copy.
struct Plot {
    std::vector<double> series;
    Settings settings;
    ViewState view;
    std::optional<int> cursorSample;
};

struct Frame {
    Rect client;
    Rect plot;  // left is set by the axes, from the label digits
    int plotHeight = 0;
    int plotWidth = 0;
};
Frame SizeRect(int left, int top, int right, int bottom);

struct Limits {
    double lower = -10.0;
    double upper = 10.0;
    double left = 0.0;
    double right = 5.0;
};

struct Label {
    std::string text;
    Point at;
    bool centred = false;  // on the point; else right-aligned at it
};

// Everything one draw puts on a surface.
struct Drawing {
    Frame frame;
    Limits limits;
    int fontHeight = 0;               // label font, D/8
    std::vector<int> gridRows;        // dotted rows: a pixel at every sixth x from the plot left
    std::vector<Label> yLabels;       // right-aligned, text top at the point
    std::vector<Label> xLabels;       // likewise; a histogram's centred on their value
    Label xTitle;                     // centred, text top at the point
    Label yTitle;                     // turned a quarter left, centred on its baseline
    std::optional<int> highLineY;     // red dotted threshold rows y and y + 1
    std::optional<int> lowLineY;      // blue
    std::vector<PlotRecord> records;  // datalog: the line's points; histogram: the bars shown
    int markerSize = 0;               // M: each marker covers x - M..x + M, y - M..y + M - 1; 0 none
    double barWidth = 0.0;
    double xinc = 0.0;
    double yinc = 0.0;
};

// Where a histogram's bars and X labels sit: positions counted in bins, bin b
// covering b to b + 1, across a span from the first bin shown. One mapping for
// bars and labels, on screen and on paper.
struct HistogramAxis {
    int firstBin = 0;
    int bars = kHistogramBars;
    double span = kHistogramBars;  // bins across the plot width
    bool fitted = false;           // labels at bin starts, rather than the fixed 13
};
// All 63 bars from firstBin; the span also holds the last fixed label (2.04 V lies past the last bar).
HistogramAxis WholeHistogramAxis(const Settings& settings, int firstBin = 0);
// The whole axis, or with the fit to data the bins from the first to the last holding samples.
HistogramAxis ShownHistogramAxis(std::span<const double> series, const Settings& settings, int firstBin);

// The system's "%.*lf".
std::string FormatFixed(double value, int decimals);

// Axes only, for the given limits (the plot left follows from them); a
// histogram's X labels follow its axis, the whole one unless told.
Drawing LayOutAxes(const Frame& frame, const Settings& settings, const Limits& limits, int dpi,
                   const std::optional<HistogramAxis>& axis = std::nullopt);

// A whole draw: shown range (stored in the view), limits, axes and point table.
Drawing Draw(std::span<const double> series, const Settings& settings, const Frame& frame, int dpi,
             ViewState& view);

// Over the range of the last draw; an empty range gives 0.0 and 20000.0.
double Highest(std::span<const double> series, const ViewState& view);
double Lowest(std::span<const double> series, const ViewState& view);

// The record the cursor snaps to: the last one at or left of the mouse;
// nothing with fewer than two records or left of the first.
std::optional<int> CursorRecord(std::span<const PlotRecord> records, int mouseX);

// The record a drag edge at x picks, and the selection of a drag from
// startX to mouseX (ordered); nothing without records.
int RecordAt(std::span<const PlotRecord> records, int x);
std::optional<std::pair<int, int>> DragSelection(std::span<const PlotRecord> records, int startX, int mouseX);

// False, changing nothing, when nothing was selected.
bool ZoomIn(ViewState& view, int points);
void ZoomOut(ViewState& view, int points);

}  // namespace oscope
