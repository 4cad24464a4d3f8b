// The graph of a printed report, from its plain data alone: the same draw
// as on the screen, laid out in the box on the printer page, in print
// colours and with the cursor as a dashed line; or the comparison graph.
#pragma once

#include "mission/comparison.h"
#include "report/page_layout.h"
#include "report/report_layer.h"
#include "widgets/oscope_geometry.h"

class QPainter;

namespace report {

// Returns how far down it drew: the labels keep their screen margins, so at
// printer resolution the X title reaches below the box.
int PaintGraph(QPainter& painter, const oscope::Plot& graph, const Box& box, int dpi);
// The comparison over its whole span, with its legend inside the box.
int PaintGraph(QPainter& painter, const kt43x::comparison::Comparison& comparison, const Box& box, int dpi);

}  // namespace report
