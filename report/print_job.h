// The one print run of every report: a printer dialog, then page after page
// until the report says it is finished. Graph reports carry the graph on
// their first page; text reports only lines.
#pragma once

#include <QRect>
#include <functional>
#include <string>

#include "report/page_layout.h"
#include "report/report_content.h"
#include "report/report_layer.h"

class COScopeCtrl;
class QPainter;
class QPrinter;

struct PrintInfo {
    int page = 1;
    QRect drawRect;  // the printable area, in printer pixels
    bool cont = true;
};

// What a print run renders into: the chosen QPrinter, or a stand-in in tests.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual QPainter& painter() = 0;
    virtual report::PageMetrics metrics() const = 0;
    virtual bool newPage() = 0;  // ends the page before
    virtual bool end() = 0;      // ends the last page and the document
    virtual void abort() = 0;
};

// Shows the printer dialog for the printer; false when cancelled.
using PrinterChooser = std::function<bool(QPrinter&)>;

enum class PrintOutcome { Printed, Cancelled, Failed };

// A PDF file at 600 dpi on Letter, for reports kept without a printer.
PrinterChooser PdfFile(const std::string& path);

class CPrintJob {
public:
    virtual ~CPrintJob() = default;

    virtual void OnPrepareDC(QPainter& painter, PrintInfo& info) = 0;
    virtual void OnPrint(QPainter& painter, PrintInfo& info) = 0;
    virtual void OnEndPrinting() {}

    PrintOutcome OnFilePrint2(const PrinterChooser& choose);
    // The page loop on an open document; false when a page or the document did not end.
    bool PrintPages(PrintDocument& document);
};

class CTextPrintJob : public CPrintJob {
public:
    report::ReportContent report;

    PrintOutcome PrintText(const PrinterChooser& choose);
    bool PrintText(PrintDocument& document);
    void OnPrepareDC(QPainter& painter, PrintInfo& info) override;
    void OnPrint(QPainter& painter, PrintInfo& info) override;
};

// Prints the graph's report: its title and lines, the graph on the first page.
class CGraphPrintJob : public CPrintJob {
public:
    explicit CGraphPrintJob(COScopeCtrl& graph) : m_Graph(graph) {}

    PrintOutcome PrintGraph(const PrinterChooser& choose);
    bool PrintGraph(PrintDocument& document);
    void OnPrepareDC(QPainter& painter, PrintInfo& info) override;
    void OnPrint(QPainter& painter, PrintInfo& info) override;

private:
    COScopeCtrl& m_Graph;
};
