#include "pdf_report.h"

#include <unistd.h>

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <cstdlib>
#include <functional>

#include "console.h"

namespace kt43x::ctl {

namespace {
// Qt's notes (a missing runtime folder and the like) are no news to the
// tool's user; only its failures are.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) report("Qt: " + text.toStdString());
}
}  // namespace

ReportApplication::ReportApplication() {
    // A report needs fonts and a paint device, not a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(QtMessages);
    app_ = std::make_unique<QApplication>(argc_, argv_);
}

ReportApplication::~ReportApplication() = default;

namespace {

// The run into a file (through the print job's PDF file) or into standard output.
using FileRun = std::function<PrintOutcome(const PrinterChooser&, std::string*)>;
using StreamRun = std::function<bool(PrintDocument&)>;

int print_to(const std::string& output, const FileRun& to_file, const StreamRun& to_stream) {
    if (output == "-") {
        PdfDocument document(STDOUT_FILENO);
        if (document.open() && to_stream(document)) return 0;
        return fail("standard output could not be written: " +
                    (document.failure().empty() ? std::string("the report could not be printed")
                                                : document.failure()));
    }
    std::string why;
    if (to_file(PdfFile(output), &why) == PrintOutcome::Printed) return 0;
    return fail("cannot write " + output + ": " + (why.empty() ? "the report could not be printed" : why));
}

}  // namespace

std::vector<oscope::PlotRecord> shown_records(oscope::Plot& graph) {
    // On the surface of the page's graph, though any surface gives the same points and range.
    const oscope::Frame page = oscope::SizeRect(0, 0, 559, 258);
    return oscope::Draw(graph.series, graph.settings, page, 96, graph.view).records;
}

int print_report(CGraphPrintJob& job, const std::string& output) {
    return print_to(
        output, [&](const PrinterChooser& choose, std::string* why) { return job.PrintGraph(choose, why); },
        [&](PrintDocument& document) { return job.PrintGraph(document); });
}

int print_report(CTextPrintJob& job, const std::string& output) {
    return print_to(
        output, [&](const PrinterChooser& choose, std::string* why) { return job.PrintText(choose, why); },
        [&](PrintDocument& document) { return job.PrintText(document); });
}

}  // namespace kt43x::ctl
