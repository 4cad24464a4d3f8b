/*
 * Draws text over grey boxes fitted to it by the painter's font metrics, keeping each box so that
 * the later text pass lands exactly on it.
 */
#include "painted_temperature.h"

#include <vector>

void paintTemperature(QPainter& painter, int pixelSize, std::span<const PaintedLine> lines) {
    QFont font("Times New Roman");
    font.setPixelSize(pixelSize);
    // Set before measuring, because fontMetrics() reports on the painter's current font.
    painter.setFont(font);
    std::vector<QRect> boxes;
    for (const auto& line : lines) {
        boxes.emplace_back(line.origin, QSize(painter.fontMetrics().horizontalAdvance(line.text),
                                              painter.fontMetrics().height()));
        painter.fillRect(boxes.back(), QColor(192, 192, 192));
    }
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < lines.size(); ++i)
        painter.drawText(boxes[i], Qt::AlignLeft | Qt::AlignTop, lines[i].text);
}
