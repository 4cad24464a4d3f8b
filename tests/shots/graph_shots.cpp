#include "graph_shots.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>

#include "pages/common/graph_commands.h"
#include "support/scripted_prompter.h"
#include "widgets/oscope_ctrl.h"

namespace {

// As the datalog pages set it up.
void LikeThePages(COScopeCtrl& graph, oscope::GraphMode mode) {
    graph.resize(560, 330);
    graph.SetGraphMode(mode);
    graph.SetRange(-10.0, 10.0, 1);
    graph.SetYUnits(mode == oscope::GraphMode::Datalog ? "Temperature" : "Samples");
    graph.SetXUnits(mode == oscope::GraphMode::Datalog ? "Samples" : "Temperature");
    graph.SetBackgroundColor(Qt::black);
    graph.SetGridColor(QColor(192, 192, 255));
    graph.SetPlotColor(Qt::white);
    graph.SetUnitChar('F');
}

void Save(COScopeCtrl& graph, const QString& path) {
    graph.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Sent straight to the graph: under X a synthetic move goes through the server.
void Mouse(COScopeCtrl& graph, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), graph.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &event);
}

void MouseTo(COScopeCtrl& graph, int record) {
    const auto& r = graph.records().at(static_cast<std::size_t>(record));
    Mouse(graph, QEvent::MouseMove, QPoint(r.x, r.y) + graph.contentsRect().topLeft());
}

void Print(CGraphPrintJob* graph, CTextPrintJob* text, const QString& path) {
    kt43x::test::ScriptedPrompter prompter;
    prompter.printerAnswers = {path};
    graph ? ui::PrintGraph(*graph, nullptr) : ui::PrintText(*text, nullptr);
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

void takeGraphShots(const QString& outDir) {
    COScopeCtrl graph;
    LikeThePages(graph, oscope::GraphMode::Datalog);
    graph.SetHighThreshold(85.0f);
    graph.SetLowThreshold(60.0f);
    for (int i = 0; i < 2048; ++i) graph.AppendPoint(72 + 16 * std::sin(i / 160.0) + 1.5 * std::sin(i / 9.0));
    graph.SetShowMarkers(true);
    graph.show();
    graph.Redraw();
    QApplication::processEvents();
    MouseTo(graph, 700);
    Save(graph, outDir + "/graph-datalog.png");

    Mouse(graph, QEvent::MouseButtonPress, QPoint(graph.records()[600].x, 40), Qt::LeftButton);
    Mouse(graph, QEvent::MouseMove, QPoint(graph.records()[900].x, 250), Qt::LeftButton);
    Mouse(graph, QEvent::MouseButtonRelease, QPoint(graph.records()[900].x, 250));
    Save(graph, outDir + "/graph-datalog-drag.png");
    graph.ZoomIn();
    MouseTo(graph, 150);
    Save(graph, outDir + "/graph-datalog-zoomed.png");

    CGraphPrintJob report;
    report.report = {{"DataLog Report", {}}, graph.plot()};
    for (int i = 0; i < 60; ++i) {
        const auto& r = graph.records()[static_cast<std::size_t>(i)];
        char line[80];
        std::snprintf(line, sizeof line, "%06d    03/24/2001 - %02d:%02d:00am    %3.1f F", r.sample + 1,
                      6 + i / 60, i % 60, r.value);
        report.report.ReportLines.push_back(line);
    }
    Print(&report, nullptr, outDir + "/report-graph.pdf");

    COScopeCtrl bars;
    LikeThePages(bars, oscope::GraphMode::Histogram);
    for (int i = 0; i < 64; ++i)
        bars.AppendPoint(i > 8 && i < 45 ? std::round(300 * std::exp(-std::pow((i - 24) / 7.0, 2))) : 0);
    bars.show();
    bars.ShowAll();
    QApplication::processEvents();
    MouseTo(bars, 24);
    Save(bars, outDir + "/graph-histogram.png");

    CTextPrintJob text;
    text.report.title = "Threshold Alarm Report";
    for (int i = 1; i <= 90; ++i)
        text.report.ReportLines.push_back("High Alarm " + std::to_string(i) +
                                          "    03/24/2001 - 06:13:05am    Duration: 5 min");
    Print(nullptr, &text, outDir + "/report-text.pdf");
}
