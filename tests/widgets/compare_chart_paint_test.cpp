// The comparison graph painted offscreen: each mission's line in its own
// colour and dash, its legend sample beside its label, the cursor line.
#include "widgets/compare_chart_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <utility>

using namespace compare_chart;
using kt43x::comparison::Alignment;
using kt43x::comparison::Comparison;

namespace {

// Each mission holds one constant value, 20 + 10 * i, so mission 3 runs level at 50. Level lines
// at different heights let the paint test look for each colour in a narrow strip of its own.
Comparison TwelveFlatMissions() {
    Comparison c;
    c.alignment = Alignment::Elapsed;
    c.thresholds = kt43x::datalog::ThresholdLines{10, 130};
    for (int i = 0; i < kt43x::comparison::kMostMissions; ++i) {
        kt43x::comparison::ComparedMission m;
        m.label = "M" + std::to_string(i);
        c.missions.push_back(m);
        kt43x::comparison::ComparedSeries s;
        s.sampleRate = 10;
        for (int t = 0; t <= 600; t += 10) {
            s.minutes.push_back(t);
            s.values.push_back(20 + 10 * i);
        }
        c.series.push_back(s);
    }
    return c;
}

// Counts exact matches only, so blended pixels are left out. Both the right and bottom edges of
// the rectangle are included.
int PixelsOf(const QImage& image, const QColor& colour, const QRect& within) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
}

// Sets drop duplicates, so a size equal to the number of missions proves that no two share a
// colour or a dash pattern.
TEST(CompareChartPaint, StylesDifferInColourAndDash) {
    std::set<QRgb> colours;
    std::set<QVector<qreal>> dashes;
    for (std::size_t i = 0; i < kt43x::comparison::kMostMissions; ++i) {
        colours.insert(StyleOf(i).colour.rgb());
        dashes.insert(StyleOf(i).dashes);
    }
    EXPECT_EQ(colours.size(), std::size_t{kt43x::comparison::kMostMissions});
    EXPECT_EQ(dashes.size(), std::size_t{kt43x::comparison::kMostMissions});
    EXPECT_FALSE(colours.count(QColor(Qt::white).rgb())) << "no line vanishes on the ground";
    EXPECT_FALSE(colours.count(QColor(Qt::black).rgb())) << "none looks like an axis";
}

TEST(CompareChartPaint, EachLineAndLegendSampleShowsInItsColour) {
    QImage image(1280, 800, QImage::Format_RGB32);
    // A colour the chart should cover completely, so that the white corner checked below proves
    // the ground was painted.
    image.fill(Qt::red);
    const Comparison c = TwelveFlatMissions();
    QPainter painter(&image);
    const QFont font = ChartFont(16);
    // Labels are measured with the font and size used for the chart, on the same image, so the
    // layout fits the text as painted.
    const Chart chart = LayOutChart(c, WholeSpan(c), {0, 0, 1280, 800}, 16, WidthIn(font, &image));
    const int cursor = (chart.plot.left + chart.plot.right) / 2 + 3;
    Paint(painter, chart, 2, cursor);
    painter.end();

    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "the ground";
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
        const QColor colour = StyleOf(i).colour;
        // The line is level, so its first point gives the height of all of it. The strip is three
        // pixels high and stays clear of the plot's sides.
        const int y = chart.lines[i].front().y;
        const QRect row(chart.plot.left + 1, y - 1, chart.plot.right - chart.plot.left - 2, 3);
        const int on = PixelsOf(image, colour, row);
        // A loose lower bound, because dashes leave gaps and the cursor crosses the line. A solid
        // line must fill about one full pixel row, and a dashed one must stay short of two.
        EXPECT_GT(on, row.width() / 4) << "line " << i;
        if (StyleOf(i).dashes.isEmpty())
            EXPECT_GE(on, row.width() - 2) << "a solid line";
        else
            EXPECT_LT(on, 2 * (row.width() - 2)) << "line " << i << " is broken by its dashes";
        const auto& e = chart.legend[i];
        const QRect swatch(e.swatch.left, e.swatch.top, e.swatch.right - e.swatch.left,
                           e.swatch.bottom - e.swatch.top);
        EXPECT_GT(PixelsOf(image, colour, swatch), 0) << "legend sample " << i;
        const QRect text(e.textAt.x, e.textAt.y, 16, 16);
        EXPECT_GT(PixelsOf(image, Qt::black, text), 0) << "legend label " << i;
    }
    int cursorPixels = 0;
    // Every pixel between the top and bottom edges must be black, so the cursor has to be painted
    // over the mission lines it crosses.
    for (int y = chart.plot.top + 1; y < chart.plot.bottom; ++y)
        cursorPixels += image.pixelColor(cursor, y) == Qt::black;
    EXPECT_EQ(cursorPixels, chart.plot.bottom - chart.plot.top - 1) << "the cursor runs down the plot";
    // Mission 11 has the highest value of the set, which makes it the line closest to spilling
    // over the top.
    const QRect above(chart.plot.left + 1, 0, chart.plot.right - chart.plot.left - 2, chart.plot.top - 1);
    EXPECT_EQ(PixelsOf(image, StyleOf(11).colour, above), 0) << "lines stay inside the plot";
}

}  // namespace
