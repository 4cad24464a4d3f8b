#include "graph_painter.h"

#include <QPainter>
#include <algorithm>

#include "widgets/compare_chart_paint.h"
#include "widgets/oscope_paint.h"

namespace report {

int PaintGraph(QPainter& painter, const oscope::Plot& graph, const Box& box, int dpi) {
    // A draw takes its range into the view; the report's copy stays as the screen left it.
    oscope::ViewState view = graph.view;
    const oscope::Drawing d = oscope::Draw(
        graph.series, graph.settings, oscope::SizeRect(box.left, box.top, box.right, box.bottom), dpi, view);
    oscope::Paint(painter, d, {Qt::white, Qt::black, Qt::black}, graph.settings.mode);
    // Records hold consecutive samples, so the cursor's sample gives its record.
    const long record =
        graph.cursorSample && !d.records.empty() ? long(*graph.cursorSample) - d.records.front().sample : -1;
    if (record >= 0 && record < long(d.records.size())) {
        int x = d.records[static_cast<std::size_t>(record)].x;
        if (graph.settings.mode == oscope::GraphMode::Histogram) x = static_cast<int>(x + d.barWidth / 2);
        for (int y = d.frame.plot.top; y < d.frame.plot.bottom; y += 6)
            painter.fillRect(x, y, 1, 3, Qt::black);
    }
    return std::max(box.bottom, d.xTitle.at.y + d.fontHeight);
}

int PaintGraph(QPainter& painter, const kt43x::comparison::Comparison& comparison, const Box& box, int dpi) {
    // The screen's label and line sizes at 96 dpi, scaled to the page.
    const int fontHeight = dpi / 8;
    const QFont font = compare_chart::ChartFont(fontHeight);
    const compare_chart::Chart chart = compare_chart::LayOutChart(
        comparison, compare_chart::WholeSpan(comparison), {box.left, box.top, box.right, box.bottom},
        fontHeight, compare_chart::WidthIn(font, painter.device()));
    compare_chart::Paint(painter, chart, std::max(1, dpi / 60));
    return box.bottom;
}

}  // namespace report
