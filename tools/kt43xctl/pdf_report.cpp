#include "pdf_report.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <cstdlib>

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

int report_outcome(PrintOutcome outcome, const std::string& path) {
    if (outcome == PrintOutcome::Printed) return 0;
    return fail("cannot write " + path + ": the report could not be printed");
}

}  // namespace kt43x::ctl
