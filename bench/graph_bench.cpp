// Draws the graph offscreen at 1280 x 800 with 2048 points and thresholds and
// prints, as medians of many runs: a full repaint, a cursor move to a new
// record (with its notification and the repaint of what changed), a drag step,
// and the print of the graph page to a 600 dpi PDF. The cursor move is timed
// again with 64000 points: its cost must not grow with the series.
#include <QApplication>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "median_time.h"
#include "report/print_job.h"
#include "widgets/oscope_ctrl.h"

namespace {

void Fill(COScopeCtrl& graph, int points) {
    graph.ClearPoints();
    for (int i = 0; i < points; ++i) graph.AppendPoint(70 + 15 * std::sin(i / 80.0) + 2 * std::sin(i / 7.0));
    graph.Redraw();
    QApplication::processEvents();
}

void Mouse(COScopeCtrl& graph, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), graph.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &event);
}

// Moves to a different record each step, then lets the changed strips repaint.
double CursorMoveMs(COScopeCtrl& graph) {
    const int left = graph.records().front().x + graph.contentsRect().left();
    const int right = graph.records().back().x + graph.contentsRect().left();
    return median_ms(2000, [&](int i) {
        const int x = left + (i * 37) % (right - left);
        Mouse(graph, QEvent::MouseMove, {x, 300}, Qt::NoButton);
        QApplication::processEvents();
    });
}

void Report(const char* what, double ms, double limit) {
    if (limit > 0)
        std::printf("%-38s %8.3f ms  (limit %.3f ms: %s)\n", what, ms, limit, ms <= limit ? "met" : "MISSED");
    else
        std::printf("%-38s %8.3f ms  (no limit)\n", what, ms);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    COScopeCtrl graph;
    graph.resize(1280, 800);
    graph.SetBackgroundColor(Qt::black);
    graph.SetGridColor(QColor(192, 192, 255));
    graph.SetPlotColor(Qt::white);
    graph.SetRange(-10, 10, 1);
    graph.SetHighThreshold(85);
    graph.SetLowThreshold(55);
    graph.show();
    Fill(graph, 2048);

    const double full = median_ms(300, [&](int) {
        graph.Redraw();
        graph.repaint();
    });
    const double cursor = CursorMoveMs(graph);

    const int left = graph.records().front().x + graph.contentsRect().left();
    Mouse(graph, QEvent::MouseButtonPress, {left + 100, 100}, Qt::LeftButton);
    const double drag = median_ms(2000, [&](int i) {
        Mouse(graph, QEvent::MouseMove, {left + 200 + (i * 37) % 900, 200 + (i * 13) % 400}, Qt::LeftButton);
        QApplication::processEvents();
    });
    Mouse(graph, QEvent::MouseButtonRelease, {left + 300, 300}, Qt::NoButton);

    const auto pdf =
        std::filesystem::temp_directory_path() / ("kt43x-bench-graph-" + std::to_string(getpid()) + ".pdf");
    const double print = median_ms(15, [&](int) {
        CGraphPrintJob job;
        job.report = {{"DataLog Report", {}}, graph.plot()};
        job.PrintGraph([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setResolution(600);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            return true;
        });
    });
    std::filesystem::remove(pdf);

    Fill(graph, 64000);
    const double cursorLong = CursorMoveMs(graph);

    std::printf("Graph 1280 x 800, 2048 points with thresholds; medians\n");
    Report("full repaint", full, 4.0);
    Report("cursor move to a new record", cursor, 1.0);
    Report("drag step", drag, 0);
    Report("print of the graph page, 600 dpi PDF", print, 0);
    Report("cursor move, 64000 points", cursorLong, 1.0);
    std::printf("cursor move 64000 / 2048 points: %.2f\n", cursorLong / cursor);
    return full <= 4.0 && cursor <= 1.0 && cursorLong <= 1.0 ? 0 : 1;
}
