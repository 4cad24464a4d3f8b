#include "graph_commands.h"

#include "pages/common/prompter.h"
#include "widgets/oscope_ctrl.h"

namespace ui {

namespace {

PrinterChooser ChooserFor(QWidget* parent) {
    return [parent](QPrinter& printer) { return prompter().choosePrinter(printer, parent); };
}

PrintOutcome Said(PrintOutcome outcome, QWidget* parent) {
    if (outcome == PrintOutcome::Failed)
        prompter().message(parent, QObject::tr("The report could not be printed."), QObject::tr("Print"),
                           QMessageBox::Ok, QMessageBox::Warning);
    return outcome;
}

}  // namespace

PrintOutcome PrintGraph(COScopeCtrl& graph, QWidget* parent) {
    return Said(CGraphPrintJob(graph).PrintGraph(ChooserFor(parent)), parent);
}

PrintOutcome PrintText(CTextPrintJob& job, QWidget* parent) {
    return Said(job.PrintText(ChooserFor(parent)), parent);
}

PrintOutcome SaveGraphPdf(COScopeCtrl& graph, QWidget* parent, const QString& path) {
    return Said(CGraphPrintJob(graph).PrintGraph(PdfFile(path.toStdString())), parent);
}

PrintOutcome SaveTextPdf(CTextPrintJob& job, QWidget* parent, const QString& path) {
    return Said(job.PrintText(PdfFile(path.toStdString())), parent);
}

void ZoomIn(COScopeCtrl& graph, QWidget* parent) {
    if (graph.ZoomIn()) return;
    prompter().message(parent,
                       "You must specify zoom region by clicking mouse and hold while dragging in window",
                       "Zoom In", QMessageBox::Ok, QMessageBox::Critical);
}

}  // namespace ui
