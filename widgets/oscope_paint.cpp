/*
 * Puts a finished Drawing on a painter without computing any scale of its own. Paint goes from
 * back to front: background, frame and grid dots, labels and titles, threshold rows, and last the
 * line with its markers or the bars, so the data covers what it crosses. The painter's state is
 * saved and restored around it all.
 */
#include "oscope_paint.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "device_font.h"

namespace oscope {

namespace {

const QColor kHighLineColour(255, 0, 0);
const QColor kLowLineColour(0, 0, 255);

// Rect's right and bottom are exclusive while QRect's corner points are inclusive, hence the - 1:
// 0 to 100 covers 100 columns.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

void DrawLabel(QPainter& painter, const Label& label, const Rect& client) {
    const QString text = QString::fromStdString(label.text);
    const QFontMetrics& fm = painter.fontMetrics();
    const int width = fm.horizontalAdvance(text);
    // Measured with the painter's current font, so Paint sets the font before the first label.
    int x = label.at.x - width;
    // A centred label at the axis end stays whole inside the control.
    if (label.centred) x = std::max(client.left, std::min(label.at.x - width / 2, client.right - 1 - width));
    // The label's point is the top of the text, but drawText takes the baseline.
    painter.drawText(x, label.at.y + fm.ascent(), text);
}

}  // namespace

void Paint(QPainter& painter, const Drawing& d, const Colours& colours, GraphMode mode) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Rect& p = d.frame.plot;
    painter.fillRect(ToQRect(d.frame.client), colours.background);

    // Pen width 0 is one device pixel under any transform. This pen also draws the labels and
    // titles.
    painter.setPen(QPen(colours.grid, 0));
    // Right and bottom sides lie just outside the plot, so points held at its bottom row do not
    // cover the frame.
    painter.drawPolyline(QPolygon({{p.left, p.top},
                                   {p.right + 1, p.top},
                                   {p.right + 1, p.bottom + 1},
                                   {p.left, p.bottom + 1},
                                   {p.left, p.top}}));
    QPolygon dots;
    for (int y : d.gridRows)
        for (int x = p.left; x < p.right; x += 6) dots << QPoint(x, y);
    painter.drawPoints(dots);

    painter.setFont(DeviceFont("Arial", d.fontHeight, QFont::Light));
    for (const auto& label : d.yLabels) DrawLabel(painter, label, d.frame.client);
    for (const auto& label : d.xLabels) DrawLabel(painter, label, d.frame.client);
    const QFontMetrics& fm = painter.fontMetrics();
    const QString xTitle = QString::fromStdString(d.xTitle.text);
    painter.drawText(d.xTitle.at.x - fm.horizontalAdvance(xTitle) / 2, d.xTitle.at.y + fm.ascent(), xTitle);
    const QString yTitle = QString::fromStdString(d.yTitle.text);
    painter.save();
    // Moving the origin first makes the text turn about its own point; the inner restore undoes
    // both.
    painter.translate(d.yTitle.at.x, d.yTitle.at.y);
    painter.rotate(-90);
    painter.drawText(-fm.horizontalAdvance(yTitle) / 2, 0, yTitle);
    painter.restore();

    const auto thresholdRow = [&](std::optional<int> y, const QColor& colour) {
        if (!y) return;
        QPolygon row;
        for (int x = p.left; x < p.right; x += 2) row << QPoint(x, *y) << QPoint(x, *y + 1);
        painter.setPen(QPen(colour, 0));
        painter.drawPoints(row);
    };
    thresholdRow(d.highLineY, kHighLineColour);
    thresholdRow(d.lowLineY, kLowLineColour);

    painter.setPen(QPen(colours.plot, 0));
    if (mode == GraphMode::Datalog) {
        QPolygon line;
        line.reserve(static_cast<int>(d.records.size()));
        for (const auto& r : d.records) line << QPoint(r.x, r.y);
        // A single point has no line and shows only through its marker.
        if (line.size() > 1) painter.drawPolyline(line);
        if (const int m = d.markerSize; m > 0)
            for (const auto& r : d.records)
                painter.fillRect(r.x - m, r.y - m, 2 * m + 1, 2 * m, colours.plot);
    } else {
        for (const auto& r : d.records) {
            if (r.value == 0) continue;
            // Leaves two free columns between bars: at x 100 with width 10 the bar covers 100 to
            // 107 and the next starts at 110. Very narrow bars keep one column.
            const int right = static_cast<int>(std::trunc(r.x + d.barWidth - 2));
            const QRect bar(QPoint(r.x, r.y), QPoint(std::max(r.x, right - 1), p.bottom - 1));
            painter.fillRect(bar, Qt::white);
            // An outline drawn by a one-pixel pen reaches one pixel beyond its rectangle to the
            // right and below, so it is shrunk to stay on the filled area.
            painter.drawRect(bar.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

}  // namespace oscope
