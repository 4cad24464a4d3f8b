/*
 * Splits each file output into asking for a path and writing to it, so a page can do its own work
 * in between. The page's callbacks supply the contents once the path or the report choices are
 * known, and a confirmation follows only when the write or print call reports success. PrintReport
 * serves paper and PDF alike, and the presence of a graph selects the kind of job.
 */
#include "save_and_print.h"

#include "pages/common/export_file.h"
#include "pages/common/graph_commands.h"
#include "pages/common/prompter.h"
#include "pages/common/save_file_dialog.h"
#include "report/csv.h"
#include "widgets/oscope_ctrl.h"

namespace ui {

// Keeps the seal's address, not a copy, so PrintReport sees what the session holds at that moment;
// a temporary passed here would dangle.
SaveAndPrint::SaveAndPrint(QWidget* page, SaveAndPrintTexts texts, const std::optional<report::ReadingSeal>& seal,
                           ReportLines lines, const COScopeCtrl* graph, bool histogram)
    : m_pPage(page),
      m_Texts(std::move(texts)),
      m_pSeal(&seal),
      m_Lines(std::move(lines)),
      m_pGraph(graph),
      m_bHistogram(histogram) {}

// A name typed without an extension gets "txt", so "log" comes back as "log.txt"; WriteTextFile
// later picks the format from the name alone.
std::optional<QString> SaveAndPrint::AskTextFile() const {
    QString path;
    if (SaveFileDialog(
            path, m_Texts.textTitle, m_Texts.textName,
            {{"Text files *.txt", "*.txt"},
             {"CSV files *.csv", "*.csv"},
             {"Excel workbook *.xlsx", "*.xlsx"},
             {"All Files *.*", "*.*"}},
            "txt") != 1)
        return std::nullopt;
    return path;
}

void SaveAndPrint::WriteTextFile(const QString& path, const FileLines& lines,
                                 const FileWorkbook& workbook) const {
    const auto noData = [this] {
        prompter().message(m_pPage, "No Data to Save.", m_Texts.caption, QMessageBox::Ok, m_Texts.noDataIcon);
    };
    // Tested first because a workbook comes from its own callback; for other names the lines
    // callback is told whether the CSV form is wanted.
    if (report::IsWorkbookName(path.toStdString())) {
        const auto book = workbook();
        if (!book) return noData();
        if (WriteExportWorkbook(m_pPage, path, *book)) Confirm(path);
        return;
    }
    const auto file = lines(report::IsCsvName(path.toStdString()));
    if (file.empty()) return noData();
    if (WriteExportFile(m_pPage, path, file)) Confirm(path);
}

std::optional<QString> SaveAndPrint::AskEpcisFile() const {
    QString path;
    if (SaveFileDialog(path, "Save the Datalog as EPCIS", "Datalog.jsonld",
                       {{"EPCIS documents *.jsonld", "*.jsonld"}, {"JSON files *.json", "*.json"}}, "jsonld") != 1)
        return std::nullopt;
    return path;
}

void SaveAndPrint::WriteDocument(const QString& path, const std::optional<std::string>& text,
                                 const std::string& why) const {
    // Only an absent text stops here; an empty string counts as a document and is written.
    if (!text) {
        prompter().message(m_pPage, QString::fromStdString(why), m_Texts.caption, QMessageBox::Ok,
                           m_Texts.noDataIcon);
        return;
    }
    if (WriteExportFile(m_pPage, path, *text)) Confirm(path);
}

std::optional<QString> SaveAndPrint::AskPdfFile() const {
    QString path;
    if (SaveFileDialog(path, "Save the Report as PDF", m_Texts.pdfName, {{"PDF files *.pdf", "*.pdf"}},
                       "pdf") != 1)
        return std::nullopt;
    return path;
}

PrintOutcome SaveAndPrint::PrintReport(const std::optional<QString>& pdf) const {
    // No graph means a text-only option dialog, the same test that selects the job below.
    const auto choices = AskPrintChoices(m_pPage, !m_pGraph, m_bHistogram);
    if (!choices) return PrintOutcome::Cancelled;
    report::ReportContent content{choices->options.title, m_Lines(*choices, *m_pSeal), *m_pSeal};
    PrintOutcome outcome;
    if (m_pGraph) {
        CGraphPrintJob job;
        job.report = {std::move(content), std::nullopt};
        // The plot is taken after the dialogs, and only when ticked; otherwise the job's graph
        // stays nullopt.
        if (choices->options.printGraph) job.report.graph = m_pGraph->plot();
        outcome = pdf ? SaveGraphPdf(job, m_pPage, *pdf) : PrintGraph(job, m_pPage);
    } else {
        CTextPrintJob job;
        job.report = std::move(content);
        outcome = pdf ? SaveTextPdf(job, m_pPage, *pdf) : PrintText(job, m_pPage);
    }
    // A report sent to the printer gets no confirmation, nor does a PDF that was cancelled or
    // failed.
    if (pdf && outcome == PrintOutcome::Printed) Confirm(*pdf);
    return outcome;
}

void SaveAndPrint::SavePdf() const {
    // Cancelling the file dialog ends it before the report's questions; the outcome can be dropped
    // because PrintReport confirms the file itself.
    if (const auto path = AskPdfFile()) PrintReport(*path);
}

void SaveAndPrint::Confirm(const QString& path) const {
    prompter().message(m_pPage, path + " Saved.", m_Texts.caption, QMessageBox::Ok, m_Texts.savedIcon);
}

}  // namespace ui
