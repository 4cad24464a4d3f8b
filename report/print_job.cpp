#include "print_job.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "link/debug_channel.h"
#include "widgets/device_font.h"
#include "widgets/oscope_ctrl.h"

namespace {

void Trace(const char* step) { kt43x::DebugChannel::instance().print(1, "OnFilePrint2: %s", step); }

// One done flag per kind of report for the whole program: false while lines remain.
bool& TextDone() {
    static bool done = true;
    return done;
}
bool& GraphDone() {
    static bool done = true;
    return done;
}

class PrinterDocument final : public PrintDocument {
public:
    explicit PrinterDocument(QPrinter& printer) : m_Printer(printer) { m_bOpen = m_Painter.begin(&printer); }
    bool open() const { return m_bOpen; }
    QPainter& painter() override { return m_Painter; }
    report::PageMetrics metrics() const override {
        return {m_Printer.width(), m_Printer.height(), m_Printer.logicalDpiY()};
    }
    bool newPage() override { return m_Printer.newPage(); }
    bool end() override { return m_Painter.end(); }
    void abort() override {
        m_Printer.abort();
        m_Painter.end();
    }

private:
    QPrinter& m_Printer;
    QPainter m_Painter;
    bool m_bOpen = false;
};

report::PageMetrics MetricsOf(QPainter& painter, const PrintInfo& info) {
    return {info.drawRect.width(), info.drawRect.height(), painter.device()->logicalDpiY()};
}

void PaintPage(QPainter& painter, const report::ReportPage& page, const report::PageMetrics& m) {
    painter.save();
    painter.setFont(DeviceFont("Arial", m.lineHeight(), QFont::Light));
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    const auto draw = [&](const report::PlacedText& t) {
        painter.drawText(t.x, t.y + ascent, QString::fromStdString(t.text));
    };
    draw(page.title);
    for (const auto& line : page.lines) draw(line);
    if (page.footer) draw(*page.footer);
    painter.restore();
}

}  // namespace

PrinterChooser PdfFile(const std::string& path) {
    return [path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    };
}

PrintOutcome CPrintJob::OnFilePrint2(const PrinterChooser& choose) {
    Trace("printer dialog");
    QPrinter printer(QPrinter::HighResolution);
    if (!choose(printer)) {
        Trace("cancelled");
        return PrintOutcome::Cancelled;
    }
    Trace("start document");
    printer.setDocName(QString());
    PrinterDocument document(printer);
    if (!document.open()) {
        Trace("the printer did not open");
        return PrintOutcome::Failed;
    }
    return PrintPages(document) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

bool CPrintJob::PrintPages(PrintDocument& document) {
    const report::PageMetrics m = document.metrics();
    PrintInfo info;
    info.drawRect = QRect(0, 0, m.width, m.height);
    bool pageEnded = true;
    bool started = false;
    for (int page = 1;; ++page) {
        Trace("prepare page");
        OnPrepareDC(document.painter(), info);
        if (!info.cont) break;
        Trace("start page");
        if (started && !document.newPage()) {
            pageEnded = false;
            break;
        }
        started = true;
        info.page = page;
        Trace("print page");
        OnPrint(document.painter(), info);
    }
    OnEndPrinting();
    if (!pageEnded) {
        Trace("abort document");
        document.abort();
        return false;
    }
    Trace("end document");
    return document.end();
}

PrintOutcome CTextPrintJob::PrintText(const PrinterChooser& choose) {
    TextDone() = false;
    return OnFilePrint2(choose);
}

bool CTextPrintJob::PrintText(PrintDocument& document) {
    TextDone() = false;
    return PrintPages(document);
}

void CTextPrintJob::OnPrepareDC(QPainter&, PrintInfo& info) { info.cont = !TextDone(); }

void CTextPrintJob::OnPrint(QPainter& painter, PrintInfo& info) {
    const report::PageMetrics m = MetricsOf(painter, info);
    const auto page = report::LayOutPage(report::ReportKind::Text, m, info.page, report.title,
                                         report.ReportLines, std::nullopt);
    PaintPage(painter, page, m);
    if (page.done) TextDone() = true;
}

PrintOutcome CGraphPrintJob::PrintGraph(const PrinterChooser& choose) {
    GraphDone() = false;
    return OnFilePrint2(choose);
}

bool CGraphPrintJob::PrintGraph(PrintDocument& document) {
    GraphDone() = false;
    return PrintPages(document);
}

void CGraphPrintJob::OnPrepareDC(QPainter&, PrintInfo& info) { info.cont = !GraphDone(); }

void CGraphPrintJob::OnPrint(QPainter& painter, PrintInfo& info) {
    const report::PageMetrics m = MetricsOf(painter, info);
    std::optional<int> graphBottom;
    if (info.page == 1 && m_Graph.printGraph) {
        const report::Box box = report::GraphBox(m);
        // The lines start under the graph's lowest text, not over its X title.
        graphBottom = m_Graph.PrintGraphOn(painter, {box.left, box.top, box.right, box.bottom}, m.dpi);
        m_Graph.printGraph = false;
    }
    const auto page = report::LayOutPage(report::ReportKind::Graph, m, info.page, m_Graph.report.title,
                                         m_Graph.report.ReportLines, graphBottom);
    PaintPage(painter, page, m);
    if (page.done) GraphDone() = true;
}
