/*
 * Puts the state of a graph into words for a reader who cannot see it. DescribeRange covers the
 * series and the visible part of it, DescribeCursor adds a clause each for a cursor and a
 * selection. Neither keeps state, so equal arguments give equal text.
 */
#include "oscope_text.h"

#include <cmath>

namespace oscope {

namespace {
int Decimals(const Settings& s) { return s.mode == GraphMode::Histogram ? 0 : s.yDecimals; }
}  // namespace

std::string DescribeRange(std::span<const double> series, const Settings& s, const ViewState& view) {
    if (series.empty()) return "No data";
    if (s.mode == GraphMode::Histogram) {
        const HistogramAxis axis =
            ShownHistogramAxis(series, s, static_cast<int>(std::trunc(view.viewStart)));
        const std::string bars = std::to_string(axis.bars) + " bars";
        if (!axis.fitted) return bars;
        // The last bin is inclusive: firstBin 10 with 20 bars reads "bins 10 to 29".
        return bars + ", bins " + std::to_string(axis.firstBin) + " to " +
               std::to_string(axis.firstBin + axis.bars - 1) + " of " + std::to_string(kHistogramBars);
    }
    // The end of the view is exclusive. A view from 0.5 to 9.2 covers indices 0 to 9, read out as
    // samples 1 to 10 when sampleOffset is 0.
    const int first = static_cast<int>(std::trunc(view.viewStart));
    const int last = static_cast<int>(std::ceil(view.viewEnd)) - 1;
    return "Samples " + std::to_string(first + s.sampleOffset + 1) + " to " +
           std::to_string(last + s.sampleOffset + 1) + " of " + std::to_string(series.size()) +
           " shown, lowest " + FormatFixed(Lowest(series, view), Decimals(s)) + ", highest " +
           FormatFixed(Highest(series, view), Decimals(s));
}

std::string DescribeCursor(const Settings& s, const ViewState& view, const CursorPoint& cursor) {
    const bool histogram = s.mode == GraphMode::Histogram;
    std::string text;
    if (cursor.valid)
        text += histogram
                    ? "; cursor on bar " + std::to_string(cursor.sample) + ": " + FormatFixed(cursor.value, 0)
                    : "; cursor at sample " + std::to_string(cursor.sample + s.sampleOffset + 1) + ": " +
                          FormatFixed(cursor.value, Decimals(s));
    // Both ends at 0 mean no selection. With no valid cursor either, the result is empty.
    if (!histogram && (view.selectionStart != 0 || view.selectionEnd != 0))
        text += "; selected records " + std::to_string(view.selectionStart) + " to " +
                std::to_string(view.selectionEnd);
    return text;
}

}  // namespace oscope
