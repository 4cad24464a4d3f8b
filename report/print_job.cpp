/*
 * Runs a report through one page loop onto either a QPrinter or a PDF written to a descriptor,
 * both behind the same document interface. A print starts by clearing the job's done flag; the
 * loop then alternates between asking the job whether a page is due and having it lay out and
 * paint that page. Each page takes its lines off the report, and the page that empties the list
 * sets the flag that ends the loop. A printer set to a named PDF file is used only for its
 * settings: the pages go to a replacement file, committed after the document has ended.
 */
#include "print_job.h"

#include <QFontMetrics>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cerrno>
#include <variant>

#include "link/debug_channel.h"
#include "link/file_replacement.h"
#include "link/system_message.h"
#include "report/graph_painter.h"
#include "report/report_font.h"

namespace {

void Trace(const char* step) { kt43x::DebugChannel::instance().print(1, "OnFilePrint2: %s", step); }

class PrinterDocument final : public PrintDocument {
public:
    // The painter stays active on the printer from here until end or abort; begin also opens the
    // first page, so newPage is needed only from the second page on.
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

// Writes straight to a descriptor and keeps the reason of the first write
// that failed, which the PDF engine itself does not report.
class DescriptorDevice final : public QIODevice {
public:
    // Unbuffered, so the engine's writes reach writeData at once and a failure is known by the
    // next check of failure().
    explicit DescriptorDevice(int fd) : m_Fd(fd) {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    const std::string& failure() const { return m_Failure; }
    // The descriptor may be a pipe such as standard output, so the device offers no seeking.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After one failure nothing more is written, which keeps the first reason and leaves no
        // gap in the middle of the output.
        if (!m_Failure.empty()) return -1;
        if (kt43x::write_all(m_Fd, data, static_cast<std::size_t>(size))) return size;
        // errno has to be read straight after the failed write, before another call can change it.
        m_Failure = kt43x::system_message(errno);
        return -1;
    }

private:
    int m_Fd;
    std::string m_Failure;
};

// The size comes from the rectangle PrintPages filled in, the dpi from the device being painted.
// At 600 dpi a line is 600 / 7 = 85 pixels high.
report::PageMetrics MetricsOf(QPainter& painter, const PrintInfo& info) {
    return {info.drawRect.width(), info.drawRect.height(), painter.device()->logicalDpiY()};
}

// Lines break where the report font on this device says they reach the margin.
report::TextWidth WidthOn(QPainter& painter, const report::PageMetrics& m) {
    // Measured with the same font and device that PaintPage draws with, or lines would break at
    // the wrong place. The lambda holds its own copy of the metrics because it outlives this call.
    const QFontMetrics metrics(ReportFont(m.lineHeight()), painter.device());
    return [metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
}

std::optional<std::string> SealLineOf(const report::ReportContent& report) {
    if (!report.seal) return std::nullopt;
    return report::SealHashLine(*report.seal);
}

void PaintPage(QPainter& painter, const report::ReportPage& page, const report::PageMetrics& m) {
    painter.save();
    painter.setFont(ReportFont(m.lineHeight()));
    painter.setPen(Qt::black);
    // Layout gives the top of each text while drawText wants the baseline, so every y is moved
    // down by the ascent.
    const int ascent = painter.fontMetrics().ascent();
    const auto draw = [&](const report::PlacedText& t) {
        painter.drawText(t.x, t.y + ascent, QString::fromStdString(t.text));
    };
    draw(page.title);
    for (const auto& line : page.lines) draw(line);
    if (page.footer) draw(*page.footer);
    if (page.seal) draw(*page.seal);
    painter.restore();
}

constexpr int kPdfDpi = 600;

void SetUpPdf(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(kPdfDpi);
    printer.setPageSize(QPageSize(QPageSize::Letter));
}

// The page of a PDF printer as PdfFile sets it up, margins included.
QPageLayout PdfPageLayout() {
    // This printer prints nothing; it exists only to be asked for its layout.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer);
    return printer.pageLayout();
}

// A PDF file is made beside its target and takes its place once complete.
PrintOutcome PrintPdfFile(CPrintJob& job, const QPrinter& printer, std::string* why) {
    std::string reason;
    if (auto file = kt43x::FileReplacement::begin(printer.outputFileName().toStdString(), &reason)) {
        // Declared after the file, the document is destroyed before it, so the descriptor outlasts
        // the painter and writer that use it.
        PdfDocument document(file->descriptor(), printer);
        if (!document.open())
            reason = "the PDF could not be started";
        else if (!job.PrintPages(document))
            reason = document.failure().empty() ? "a page could not be ended" : document.failure();
        else if (file->commit(&reason))
            return PrintOutcome::Printed;
    }
    Trace("the PDF file was not written");
    if (why) *why = reason;
    return PrintOutcome::Failed;
}

}  // namespace

PrinterChooser PdfFile(const std::string& path) {
    // The path is captured by value because the chooser runs later. It returns true, so a run with
    // it does not count as cancelled.
    return [path](QPrinter& printer) {
        SetUpPdf(printer);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    };
}

// Member order matters: the writer points at the device and the painter at the writer, and
// destruction runs in reverse, so each goes before what it uses.
struct PdfDocument::Parts {
    explicit Parts(int fd) : device(fd), writer(&device) {}
    DescriptorDevice device;
    QPdfWriter writer;
    QPainter painter;
    bool open = false;
};

PdfDocument::PdfDocument(int fd) : PdfDocument(fd, PdfPageLayout(), kPdfDpi) {}

PdfDocument::PdfDocument(int fd, const QPrinter& settings)
    : PdfDocument(fd, settings.pageLayout(), settings.resolution()) {}

// Layout and resolution are set before begin, which opens the first page with them.
PdfDocument::PdfDocument(int fd, const QPageLayout& layout, int dpi) : m_Parts(std::make_unique<Parts>(fd)) {
    m_Parts->writer.setPageLayout(layout);
    m_Parts->writer.setResolution(dpi);
    m_Parts->open = m_Parts->painter.begin(&m_Parts->writer);
}

// Defined here because unique_ptr needs the complete Parts to delete it.
PdfDocument::~PdfDocument() = default;

bool PdfDocument::open() const { return m_Parts->open; }
std::string PdfDocument::failure() const { return m_Parts->device.failure(); }
QPainter& PdfDocument::painter() { return m_Parts->painter; }
report::PageMetrics PdfDocument::metrics() const {
    const QPdfWriter& w = m_Parts->writer;
    return {w.width(), w.height(), w.logicalDpiY()};
}
bool PdfDocument::newPage() { return m_Parts->writer.newPage() && failure().empty(); }
// Ending the painter writes out the rest of the PDF, so the failure is looked at only afterwards.
bool PdfDocument::end() { return m_Parts->painter.end() && failure().empty(); }
void PdfDocument::abort() { m_Parts->painter.end(); }

PrintOutcome CPrintJob::OnFilePrint2(const PrinterChooser& choose, std::string* why) {
    Trace("printer dialog");
    QPrinter printer(QPrinter::HighResolution);
    if (!choose(printer)) {
        Trace("cancelled");
        return PrintOutcome::Cancelled;
    }
    Trace("start document");
    printer.setDocName(QString());
    // Branches off before a painter begins on the printer, so the printer does not open the target
    // file itself.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return PrintPdfFile(*this, printer, why);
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
        // Asked before newPage, so a finished report leaves no blank page behind it.
        if (!info.cont) break;
        Trace("start page");
        // Skipped for page 1, which the document opened when its painter began.
        if (started && !document.newPage()) {
            pageEnded = false;
            break;
        }
        started = true;
        info.page = page;
        Trace("print page");
        OnPrint(document.painter(), info);
    }
    // Runs on both ways out of the loop, before the document is ended or aborted.
    OnEndPrinting();
    if (!pageEnded) {
        Trace("abort document");
        document.abort();
        return false;
    }
    Trace("end document");
    return document.end();
}

PrintOutcome CTextPrintJob::PrintText(const PrinterChooser& choose, std::string* why) {
    // The flag starts true and is true again after a full print; without this reset the loop would
    // stop before page 1.
    m_bDone = false;
    return OnFilePrint2(choose, why);
}

bool CTextPrintJob::PrintText(PrintDocument& document) {
    m_bDone = false;
    return PrintPages(document);
}

void CTextPrintJob::OnPrepareDC(QPainter&, PrintInfo& info) { info.cont = !m_bDone; }

void CTextPrintJob::OnPrint(QPainter& painter, PrintInfo& info) {
    const report::PageMetrics m = MetricsOf(painter, info);
    const auto page = report::LayOutPage(report::ReportKind::Text, m, info.page, report.title,
                                         report.ReportLines, std::nullopt, WidthOn(painter, m), SealLineOf(report));
    PaintPage(painter, page, m);
    // The next OnPrepareDC turns this into cont = false. A report with no lines still gets one
    // page, with its title.
    if (page.done) m_bDone = true;
}

PrintOutcome CGraphPrintJob::PrintGraph(const PrinterChooser& choose, std::string* why) {
    m_bDone = false;
    return OnFilePrint2(choose, why);
}

bool CGraphPrintJob::PrintGraph(PrintDocument& document) {
    m_bDone = false;
    return PrintPages(document);
}

void CGraphPrintJob::OnPrepareDC(QPainter&, PrintInfo& info) { info.cont = !m_bDone; }

void CGraphPrintJob::OnPrint(QPainter& painter, PrintInfo& info) {
    const report::PageMetrics m = MetricsOf(painter, info);
    std::optional<int> graphBottom;
    if (report.graph) {
        // The lines start under the graph's lowest text, not over its X title.
        graphBottom = std::visit(
            [&](const auto& graph) { return report::PaintGraph(painter, graph, report::GraphBox(m), m.dpi); },
            *report.graph);
        // Later pages then pass no graph bottom, and their lines start two line heights from the
        // top.
        report.graph.reset();
    }
    const auto page = report::LayOutPage(report::ReportKind::Graph, m, info.page, report.title,
                                         report.ReportLines, graphBottom, WidthOn(painter, m), SealLineOf(report));
    PaintPage(painter, page, m);
    if (page.done) m_bDone = true;
}
