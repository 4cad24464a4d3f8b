// What the pages ask of the graph and the print job that needs the user:
// the printer dialog and the messages, through the prompter.
#pragma once

#include "pages/common/pages_layer.h"
#include "report/print_job.h"

class COScopeCtrl;
class QWidget;

namespace ui {

// Through the printer dialog; a print that failed is said so.
PrintOutcome PrintGraph(CGraphPrintJob& job, QWidget* parent);
PrintOutcome PrintText(CTextPrintJob& job, QWidget* parent);
// The same reports into a PDF file, with no printer dialog.
PrintOutcome SaveGraphPdf(CGraphPrintJob& job, QWidget* parent, const QString& path);
PrintOutcome SaveTextPdf(CTextPrintJob& job, QWidget* parent, const QString& path);

// Zooms into the dragged region, or tells the user how to drag one.
void ZoomIn(COScopeCtrl& graph, QWidget* parent);

}  // namespace ui
