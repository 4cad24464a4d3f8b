// The comparison graph offscreen at 1280 x 800 with 12 missions of 2048
// points each and the thresholds of one, as medians of many runs: the whole
// draw (layout and paint) into an image, and a cursor move: the hit-test, the
// value of each mission under it and the repaint of the cursor alone (the
// column it leaves back from the painted chart, then the new line).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "median_time.h"
#include "widgets/compare_chart_paint.h"

namespace {

using kt43x::comparison::Comparison;

// Missions a few hours apart on the recorders' clocks, every 5 minutes, each with its own swing.
Comparison TwelveMissions(int points) {
    Comparison c;
    c.thresholds = kt43x::datalog::ThresholdLines{35, 85};
    c.thresholdsOf = 0;
    const double start = 12'800'000;  // minutes since 2000-01-01: in 2024
    for (int m = 0; m < kt43x::comparison::kMostMissions; ++m) {
        kt43x::comparison::ComparedMission mission;
        mission.label = "30000000000000" + std::to_string(10 + m) + " 2024-05-01 08:00";
        c.missions.push_back(mission);
        kt43x::comparison::ComparedSeries s;
        s.sampleRate = 5;
        for (int i = 0; i < points; ++i) {
            s.minutes.push_back(start + 180.0 * m + 5.0 * i);
            s.values.push_back(60 + 20 * std::sin(i / (60.0 + 7 * m)) + 2 * std::sin(i / 5.0));
        }
        c.series.push_back(std::move(s));
    }
    return c;
}

void Report(const char* what, double ms, double limit) {
    std::printf("%-38s %8.3f ms  (limit %.3f ms: %s)\n", what, ms, limit, ms <= limit ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    const Comparison c = TwelveMissions(2048);
    // The screen's label height and line width.
    constexpr int kFontHeight = 96 / 8, kLineWidth = 1;
    QImage image(1280, 800, QImage::Format_RGB32);
    const QFont font = compare_chart::ChartFont(kFontHeight);
    const auto width = compare_chart::WidthIn(font, &image);
    const compare_chart::Span whole = compare_chart::WholeSpan(c);

    compare_chart::Chart chart;
    const double full = median_ms(200, [&](int) {
        chart = compare_chart::LayOutChart(c, whole, {0, 0, 1280, 800}, kFontHeight, width);
        QPainter painter(&image);
        compare_chart::Paint(painter, chart, kLineWidth);
    });

    const QImage painted = image.copy();
    int cursorX = -1;
    std::size_t shown = 0;
    const int span = chart.plot.right - chart.plot.left;
    const double cursor = median_ms(5000, [&](int i) {
        const int x = chart.plot.left + (i * 37) % span;
        const auto minutes = compare_chart::MinutesAt(chart, x);
        const auto values = kt43x::comparison::values_at(c, *minutes);
        shown += static_cast<std::size_t>(
            std::count_if(values.begin(), values.end(), [](auto v) { return v.has_value(); }));
        QPainter painter(&image);
        if (cursorX >= 0) {
            const QRect column(cursorX, chart.plot.top, 1, chart.plot.bottom - chart.plot.top + 1);
            painter.drawImage(column, painted, column);
        }
        compare_chart::PaintCursor(painter, chart, x);
        cursorX = x;
    });

    std::printf("Comparison graph 1280 x 800, 12 missions of 2048 points with thresholds; medians\n");
    Report("whole draw (layout and paint)", full, 8.0);
    Report("cursor move (hit-test, values, cursor)", cursor, 2.0);
    std::printf("values under the cursor: %zu in 5000 moves\n", shown);
    return full <= 8.0 && cursor <= 2.0 ? 0 : 1;
}
