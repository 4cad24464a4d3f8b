// The temperature the mission pages paint in large type on grey.
#pragma once

#include <QPainter>
#include <QString>
#include <span>

#include "pages/common/pages_layer.h"

struct PaintedLine {
    QPoint origin;
    QString text;
};

// Lines may lie closer than the font is high: every background goes down
// before any text, so no line cuts into another.
void paintTemperature(QPainter& painter, int pixelSize, std::span<const PaintedLine> lines);
