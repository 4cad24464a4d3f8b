// The one print run of every report: a printer dialog, then page after page
// until the report says it is finished. Graph reports carry the graph on
// their first page; text reports only lines. Each job keeps its own progress.
#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "report/page_layout.h"
#include "report/report_content.h"
#include "report/report_layer.h"

class QPageLayout;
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
// Whenever the chosen printer is a PDF file (this, or "Print to File" in the
// dialog), the file is written whole or not at all, as memory images are.
PrinterChooser PdfFile(const std::string& path);

// A PDF written to an open descriptor as it is made (standard output), at
// 600 dpi on Letter unless the settings of a chosen printer are given.
class PdfDocument final : public PrintDocument {
public:
    explicit PdfDocument(int fd);
    PdfDocument(int fd, const QPrinter& settings);
    ~PdfDocument() override;

    bool open() const;
    // Why a write failed, or empty while every byte went out.
    std::string failure() const;
    QPainter& painter() override;
    report::PageMetrics metrics() const override;
    bool newPage() override;
    bool end() override;
    void abort() override;

private:
    PdfDocument(int fd, const QPageLayout& layout, int dpi);
    struct Parts;
    std::unique_ptr<Parts> m_Parts;
};

class CPrintJob {
public:
    virtual ~CPrintJob() = default;

    virtual void OnPrepareDC(QPainter& painter, PrintInfo& info) = 0;
    virtual void OnPrint(QPainter& painter, PrintInfo& info) = 0;
    virtual void OnEndPrinting() {}

    // Failed comes with the reason in why when one is known (a PDF file that could not be written).
    PrintOutcome OnFilePrint2(const PrinterChooser& choose, std::string* why = nullptr);
    // The page loop on an open document; false when a page or the document did not end.
    bool PrintPages(PrintDocument& document);
};

// A text report: its title and lines.
class CTextPrintJob : public CPrintJob {
public:
    report::ReportContent report;

    PrintOutcome PrintText(const PrinterChooser& choose, std::string* why = nullptr);
    bool PrintText(PrintDocument& document);
    void OnPrepareDC(QPainter& painter, PrintInfo& info) override;
    void OnPrint(QPainter& painter, PrintInfo& info) override;

private:
    bool m_bDone = true;  // false while lines remain
};

// A graph report: its title and lines, and its graph, when it has one, on the first page.
class CGraphPrintJob : public CPrintJob {
public:
    report::GraphReport report;

    PrintOutcome PrintGraph(const PrinterChooser& choose, std::string* why = nullptr);
    bool PrintGraph(PrintDocument& document);
    void OnPrepareDC(QPainter& painter, PrintInfo& info) override;
    void OnPrint(QPainter& painter, PrintInfo& info) override;

private:
    bool m_bDone = true;  // false while lines remain
};
