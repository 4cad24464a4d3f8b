// One draw of the comparison graph painted, on a white ground: axes, labels,
// each mission's line in its own colour and dash (so lines stay apart on a
// black-and-white printer), the legend, the thresholds and the cursor. The
// window paints it on the screen, the print job on the page.
#pragma once

#include <QColor>
#include <QFont>
#include <QVector>
#include <optional>

#include "compare_chart.h"

class QPainter;

namespace compare_chart {

struct LineStyle {
    QColor colour;
    QVector<qreal> dashes;  // in line widths; empty for a solid line
};

// The style of mission i: one table of kt43x::comparison::kMostMissions entries.
const LineStyle& StyleOf(std::size_t i);

// The labels' face at a cell height, and how wide a text prints in it on a device.
QFont ChartFont(int fontHeight);
TextWidth WidthIn(const QFont& font, QPaintDevice* device);

// lineWidth: of the missions' lines, in device pixels; the painter's state is kept.
void Paint(QPainter& painter, const Chart& chart, int lineWidth, std::optional<int> cursorX = std::nullopt);
// The cursor line alone, over a painted chart.
void PaintCursor(QPainter& painter, const Chart& chart, int x);

}  // namespace compare_chart
