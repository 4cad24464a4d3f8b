// Save, Save as PDF and Print of the datalog, histogram and alarm log pages,
// and the datalog pages' Save as EPCIS: one way through the file dialogs,
// the report's questions and the confirmations, with what differs handed in
// by the page.
#pragma once

#include <QMessageBox>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/common/pages_layer.h"
#include "pages/common/print_choices.h"
#include "report/print_job.h"
#include "report/xlsx_workbook.h"

class COScopeCtrl;
class QWidget;

namespace ui {

struct SaveAndPrintTexts {
    QString caption;               // of the confirmations and of "No Data to Save."
    QString textTitle;             // of Save's file dialog
    QString textName;              // Save's default file name
    QString pdfName;               // Save as PDF's default file name
    QMessageBox::Icon savedIcon;   // of "PATH Saved."
    QMessageBox::Icon noDataIcon;  // of "No Data to Save."
};

class SaveAndPrint {
public:
    // The export file, in its CSV form when asked; no lines is "No Data to Save.".
    using FileLines = std::function<std::vector<std::string>(bool csv)>;
    // The export as an Excel workbook; none is "No Data to Save.".
    using FileWorkbook = std::function<std::optional<report::Workbook>()>;
    // The report's lines for the choices made in its two dialogs and the source's seal.
    using ReportLines =
        std::function<std::deque<std::string>(const PrintChoices&, const std::optional<report::ReadingSeal>&)>;

    // With a graph the report is a graph report, which prints the graph when
    // "Print Graph" is ticked; without one it is a text report. A histogram's
    // option dialog offers no "Highest / Lowest". seal: the source's, as the
    // session keeps it, which outlives the page.
    SaveAndPrint(QWidget* page, SaveAndPrintTexts texts, const std::optional<report::ReadingSeal>& seal,
                 ReportLines lines, const COScopeCtrl* graph = nullptr, bool histogram = false);

    // Save's file dialog: the path, or nothing when cancelled.
    std::optional<QString> AskTextFile() const;
    // Writes the file at the path (the CSV form for a ".csv" name, the workbook for
    // an ".xlsx" one) and confirms it.
    void WriteTextFile(const QString& path, const FileLines& lines, const FileWorkbook& workbook) const;

    // Save as EPCIS's file dialog: the path, or nothing when cancelled.
    std::optional<QString> AskEpcisFile() const;
    // Writes the document whole at the path and confirms it; without one,
    // says why (as "No Data to Save." is said).
    void WriteDocument(const QString& path, const std::optional<std::string>& text, const std::string& why) const;

    // Save as PDF's file dialog: the path, or nothing when cancelled.
    std::optional<QString> AskPdfFile() const;
    // The report's questions, then the report through the printer dialog, or
    // into the PDF file, which is confirmed once written.
    PrintOutcome PrintReport(const std::optional<QString>& pdf = std::nullopt) const;
    // Save as PDF: the file dialog, then the report into the file.
    void SavePdf() const;

private:
    void Confirm(const QString& path) const;

    QWidget* m_pPage;
    SaveAndPrintTexts m_Texts;
    const std::optional<report::ReadingSeal>* m_pSeal;
    ReportLines m_Lines;
    const COScopeCtrl* m_pGraph;
    bool m_bHistogram;
};

}  // namespace ui
