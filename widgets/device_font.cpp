/*
 * Measures the font at 1000 pixels, where rounding hardly counts, then scales it so ascent plus
 * descent meet the cell height.
 */
#include "device_font.h"

#include <QFontMetricsF>
#include <cmath>

QFont DeviceFont(const QString& family, int cellHeight, QFont::Weight weight) {
    QFont font(family);
    font.setWeight(weight);
    font.setPixelSize(1000);
    const double cellPerPixel = QFontMetricsF(font).height() / 1000.0;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(cellHeight / cellPerPixel))));
    return font;
}
