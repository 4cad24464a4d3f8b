// One draw of the graph painted: axes, labels, threshold rows, the line with
// its markers or the bars. The screen paints it into the widget's image, a
// printed report onto the printer page, so both look alike.
#pragma once

#include <QColor>

#include "oscope_geometry.h"

class QPainter;

namespace oscope {

struct Colours {
    QColor background, grid, plot;
};

// Without anti-aliasing, as the screen draws; the painter's state is kept.
void Paint(QPainter& painter, const Drawing& d, const Colours& colours, GraphMode mode);

}  // namespace oscope
