/*
 * Paints a laid-out chart in device pixels, taking the positions as the layout gave them. Paint
 * works from back to front: white ground, grid, labels, thresholds, frame, mission lines, legend
 * and cursor, so a later step covers an earlier one. Labels are drawn in ChartFont, the font the
 * control also measures through WidthIn for the layout, so the room reserved fits the text. A
 * mission's line and its legend sample take their style by the same index, which is what ties them
 * together.
 */
#include "compare_chart_paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <array>

#include "device_font.h"

namespace compare_chart {

namespace {

// Lengths alternate between dash and gap and so come in pairs, as QPen expects. They scale with
// the pen: {6, 3} at width 2 is 12 pixels on and 6 off.
const std::array<LineStyle, kt43x::comparison::kMostMissions> kStyles{{
    {QColor(31, 119, 180), {}},
    {QColor(255, 127, 14), {6, 3}},
    {QColor(44, 160, 44), {1, 2}},
    {QColor(214, 39, 40), {6, 2, 1, 2}},
    {QColor(148, 103, 189), {6, 2, 1, 2, 1, 2}},
    {QColor(140, 86, 75), {12, 3}},
    {QColor(227, 119, 194), {12, 3, 1, 3}},
    {QColor(127, 127, 127), {3, 3}},
    {QColor(188, 189, 34), {12, 3, 3, 3}},
    {QColor(23, 190, 207), {1, 4}},
    {QColor(0, 0, 128), {12, 2, 1, 2, 1, 2}},
    {QColor(128, 0, 0), {8, 2, 8, 2, 1, 2}},
}};

const QColor kAxes(0, 0, 0), kGrid(208, 208, 208), kThreshold(96, 96, 96);

QPen LinePen(const LineStyle& style, int width) {
    QPen pen(style.colour, width);
    // Qt's default square cap would add half a line width to both ends of a dash and so narrow the
    // gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (!style.dashes.isEmpty()) pen.setDashPattern(style.dashes);
    return pen;
}

QPolygon PolygonOf(const std::vector<Point>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const auto& p : points) polygon << QPoint(p.x, p.y);
    return polygon;
}

QRect PlotRect(const Chart& chart) {
    // A QRect made from two points includes both, which fits plot, whose right and bottom are its
    // last pixels.
    return QRect(QPoint(chart.plot.left, chart.plot.top), QPoint(chart.plot.right, chart.plot.bottom));
}

}  // namespace

// The remainder wraps an index past the table's end back to its start, so the lookup stays within
// bounds.
const LineStyle& StyleOf(std::size_t i) { return kStyles[i % kStyles.size()]; }

QFont ChartFont(int fontHeight) { return DeviceFont("Arial", fontHeight, QFont::Normal); }

TextWidth WidthIn(const QFont& font, QPaintDevice* device) {
    const QFontMetrics metrics(font, device);
    // The metrics are captured by value, so the function stays usable after font has gone.
    return [metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
}

void Paint(QPainter& painter, const Chart& chart, int lineWidth, std::optional<int> cursorX) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Rect& c = chart.client;
    // Unlike plot's, client's right and bottom lie one past the last pixel, hence the minus one.
    painter.fillRect(QRect(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1)), Qt::white);
    const QRect plot = PlotRect(chart);
    const int f = chart.fontHeight;
    // Grid, axes and thresholds are half as thick as the mission lines but at least a pixel: 6
    // gives 3, 1 gives 1.
    const int rule = std::max(1, lineWidth / 2);

    painter.setPen(QPen(kGrid, rule));
    for (const auto& t : chart.yTicks) painter.drawLine(plot.left(), t.at, plot.right(), t.at);
    for (const auto& t : chart.xTicks) painter.drawLine(t.at, plot.top(), t.at, plot.bottom());

    painter.setFont(ChartFont(f));
    // Taken after setFont, so that it measures the labels' font.
    const QFontMetrics& fm = painter.fontMetrics();
    painter.setPen(QPen(kAxes, rule));
    const auto centred = [&](const std::string& text, int x, int top) {
        const QString s = QString::fromStdString(text);
        // drawText wants the baseline, so the ascent is added to the top.
        painter.drawText(x - fm.horizontalAdvance(s) / 2, top + fm.ascent(), s);
    };
    for (const auto& t : chart.yTicks) {
        const QString s = QString::fromStdString(t.text);
        // Ends half a font height left of the plot, with the middle of the cell on the tick.
        painter.drawText(plot.left() - f / 2 - fm.horizontalAdvance(s), t.at - f / 2 + fm.ascent(), s);
    }
    // With a font height of 12 and the plot's bottom at 300, times start at 303 and dates at 318.
    const int below = plot.bottom() + f / 4;
    for (const auto& t : chart.xTicks) {
        centred(t.text, t.at, below);
        if (!t.below.empty()) centred(t.below, t.at, below + f + f / 4);
    }
    centred(chart.xTitle, chart.xTitleAt.x, chart.xTitleAt.y);
    painter.save();
    // After the move and the turn, text runs up the page from yTitleAt, so starting at minus half
    // its width centres it. The inner save and restore keep the turn from what follows.
    painter.translate(chart.yTitleAt.x, chart.yTitleAt.y);
    painter.rotate(-90);
    const QString yTitle = QString::fromStdString(chart.yTitle);
    painter.drawText(-fm.horizontalAdvance(yTitle) / 2, 0, yTitle);
    painter.restore();

    for (const auto& t : chart.thresholds) {
        painter.setPen(QPen(kThreshold, rule));
        painter.drawLine(plot.left(), t.y, plot.right(), t.y);
        const QString s = QString::fromStdString(t.text);
        // Stands on its line near the right edge, raised by the descent and the rule's thickness
        // so the two don't touch.
        painter.drawText(plot.right() - f / 2 - fm.horizontalAdvance(s), t.y - fm.descent() - rule, s);
    }

    // The frame under the lines, so a line along an edge still shows.
    painter.setPen(QPen(kAxes, rule));
    painter.drawRect(plot);
    painter.save();
    // The lines include a point beyond either edge of the span; the clip cuts them at the plot and
    // is lifted again before the legend.
    painter.setClipRect(plot);
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
        painter.setPen(LinePen(StyleOf(i), lineWidth));
        // A mission with fewer than two points draws no line, but its index still counts, so later
        // missions keep their styles.
        if (chart.lines[i].size() > 1) painter.drawPolyline(PolygonOf(chart.lines[i]));
    }
    painter.restore();

    for (std::size_t i = 0; i < chart.legend.size(); ++i) {
        const auto& e = chart.legend[i];
        const int middle = (e.swatch.top + e.swatch.bottom) / 2;
        painter.setPen(LinePen(StyleOf(i), lineWidth));
        painter.drawLine(e.swatch.left, middle, e.swatch.right, middle);
        painter.setPen(kAxes);
        painter.drawText(e.textAt.x, e.textAt.y + fm.ascent(), QString::fromStdString(e.text));
    }
    if (cursorX) PaintCursor(painter, chart, *cursorX);
    painter.restore();
}

void PaintCursor(QPainter& painter, const Chart& chart, int x) {
    if (x < chart.plot.left || x > chart.plot.right) return;
    // Leaves the frame uncovered: with top 10 and bottom 200 it fills rows 11 to 199.
    painter.fillRect(x, chart.plot.top + 1, 1, chart.plot.bottom - chart.plot.top - 1, kAxes);
}

}  // namespace compare_chart
