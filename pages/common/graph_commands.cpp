/*
 * Runs print jobs either through the prompter's printer dialog or into a PDF file, and reports
 * failures in one place. Each print function passes the job a destination and a string for the
 * reason, then sends both results through Said, which returns the outcome unchanged to the caller.
 */
#include "graph_commands.h"

#include "pages/common/prompter.h"
#include "widgets/oscope_ctrl.h"

namespace ui {

namespace {

// The returned function holds the bare parent pointer, so it must not be called after that widget
// is gone.
PrinterChooser ChooserFor(QWidget* parent) {
    return [parent](QPrinter& printer) { return prompter().choosePrinter(printer, parent); };
}

// A failure says why when the print job knows (a PDF file that could not be written).
PrintOutcome Said(PrintOutcome outcome, QWidget* parent, const std::string& why) {
    // Other outcomes pass without a message. An empty reason gets the plain sentence, so the text
    // does not end in a colon with nothing behind it.
    if (outcome == PrintOutcome::Failed)
        prompter().message(
            parent,
            why.empty()
                ? QObject::tr("The report could not be printed.")
                : QObject::tr("The report could not be printed: %1.").arg(QString::fromStdString(why)),
            QObject::tr("Print"), QMessageBox::Ok, QMessageBox::Warning);
    return outcome;
}

}  // namespace

PrintOutcome PrintGraph(CGraphPrintJob& job, QWidget* parent) {
    std::string why;
    const PrintOutcome outcome = job.PrintGraph(ChooserFor(parent), &why);
    return Said(outcome, parent, why);
}

PrintOutcome PrintText(CTextPrintJob& job, QWidget* parent) {
    std::string why;
    const PrintOutcome outcome = job.PrintText(ChooserFor(parent), &why);
    return Said(outcome, parent, why);
}

PrintOutcome SaveGraphPdf(CGraphPrintJob& job, QWidget* parent, const QString& path) {
    std::string why;
    // PdfFile stands where the printer chooser goes, so the job runs the same way and only its
    // destination differs.
    const PrintOutcome outcome = job.PrintGraph(PdfFile(path.toStdString()), &why);
    return Said(outcome, parent, why);
}

PrintOutcome SaveTextPdf(CTextPrintJob& job, QWidget* parent, const QString& path) {
    std::string why;
    const PrintOutcome outcome = job.PrintText(PdfFile(path.toStdString()), &why);
    return Said(outcome, parent, why);
}

void ZoomIn(COScopeCtrl& graph, QWidget* parent) {
    // A false result is taken to mean that no region was dragged, and the message explains how to
    // drag one.
    if (graph.ZoomIn()) return;
    prompter().message(parent,
                       "You must specify zoom region by clicking mouse and hold while dragging in window",
                       "Zoom In", QMessageBox::Ok, QMessageBox::Critical);
}

}  // namespace ui
