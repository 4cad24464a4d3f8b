#include "pdf_report.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <cstdlib>

#include "console.h"

namespace kt43x::ctl {

ReportApplication::ReportApplication() {
    // A report needs fonts and a paint device, not a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
}

ReportApplication::~ReportApplication() = default;

PrinterChooser pdf_file(const std::string& path) {
    return [path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    };
}

int report_outcome(PrintOutcome outcome, const std::string& path) {
    if (outcome == PrintOutcome::Printed) return 0;
    return fail("cannot write " + path + ": the report could not be printed");
}

}  // namespace kt43x::ctl
