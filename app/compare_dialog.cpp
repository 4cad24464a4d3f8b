/*
 * Shows a comparison of missions as a chart, a table of figures and a cursor readout, and computes
 * it again when a choice changes. The controls are only inputs: recompare and OnAddImageFiles
 * gather the missions, and compareAgain compares them with the choices checked. On success
 * m_Comparison is replaced and showComparison hands it to the chart, the table and the readout; on
 * a refusal m_Comparison stays and the controls go back to it. Printing and saving work from
 * m_Comparison, so they give what is shown.
 */
#include "compare_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "compared_image_files.h"
#include "comparison_figures_model.h"
#include "mission/mission_workbooks.h"
#include "pages/common/export_file.h"
#include "pages/common/graph_commands.h"
#include "pages/common/prompter.h"
#include "pages/common/save_file_dialog.h"
#include "report/comparison_report.h"
#include "resources/pictures.h"
#include "widgets/compare_chart_ctrl.h"

using namespace kt43x;

namespace {

constexpr const char* kCaption = "Mission Comparison";

// The accessible name is given apart from the text, which carries mnemonic marks and dots. Push
// buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one of
// them.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CCompareDlg::CCompareDlg(comparison::Comparison comparison, std::vector<std::optional<report::ReadingSeal>> seals,
                         QWidget* parent)
    : QDialog(parent), m_Comparison(std::move(comparison)), m_Seals(std::move(seals)) {
    setWindowTitle(kCaption);
    setWindowIcon(kt43xIcon(128));
    // The controls must exist before showComparison fills them. Building them already reads
    // m_Comparison for the choices checked at first.
    buildControls();
    showComparison();
}

// In the order Tab visits them: the choices, the graph and its zoom, the table, the buttons.
void CCompareDlg::buildControls() {
    // Radio buttons exclude each other within one parent, so each pair has a group box of its own;
    // with the dialog as parent all four would form a single choice.
    auto* alignment = new QGroupBox("Align", this);
    m_pByClock = new QRadioButton("By &clock time", alignment);
    m_pByElapsed = new QRadioButton("By time since &start", alignment);
    (m_Comparison.alignment == comparison::Alignment::Clock ? m_pByClock : m_pByElapsed)->setChecked(true);
    auto* alignmentLayout = new QHBoxLayout(alignment);
    alignmentLayout->addWidget(m_pByClock);
    alignmentLayout->addWidget(m_pByElapsed);

    auto* unit = new QGroupBox("Unit", this);
    m_pFahrenheit = new QRadioButton("\u00B0&F", unit);
    m_pFahrenheit->setAccessibleName("Degrees Fahrenheit");
    m_pCelsius = new QRadioButton("\u00B0&C", unit);
    m_pCelsius->setAccessibleName("Degrees Celsius");
    (m_Comparison.unit == TemperatureUnit::Celsius ? m_pCelsius : m_pFahrenheit)->setChecked(true);
    // Volts have no other unit.
    unit->setEnabled(!m_Comparison.volts);
    auto* unitLayout = new QHBoxLayout(unit);
    unitLayout->addWidget(m_pFahrenheit);
    unitLayout->addWidget(m_pCelsius);

    m_pThresholds = new QComboBox(this);
    m_pThresholds->setAccessibleName("Thresholds");
    auto* thresholdsLabel = new QLabel("&Thresholds:", this);
    // The buddy lets the label's mnemonic move the focus to the combo box, which has no caption of
    // its own to carry one.
    thresholdsLabel->setBuddy(m_pThresholds);

    m_pChart = new CCompareChartCtrl(this);
    m_pZoomIn = button("Zoom &In", "Zoom in", this);
    m_pZoomOut = button("Zoom &Out", "Zoom out", this);
    m_pFit = button("Fi&t", "Show all", this);
    m_pReadout = new QLabel(this);
    m_pReadout->setAccessibleName("Cursor values");
    m_pReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pReadout->setWordWrap(true);

    m_pFigureModel = new CComparisonFiguresModel(this);
    m_pFigures = new QTableView(this);
    m_pFigures->setModel(m_pFigureModel);
    m_pFigures->setAccessibleName("Figures of the missions");
    m_pFigures->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pFigures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    m_pFigures->setTabKeyNavigation(false);
    m_pFigures->setWordWrap(false);
    m_pFigures->verticalHeader()->hide();
    m_pFigures->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_pStatus = new QLabel(this);
    m_pStatus->setWordWrap(true);
    m_pAddFiles = button("&Add Image Files...", "Add image files to the comparison", this);
    m_pPrint = button("&Print...", "Print the comparison", this);
    m_pPdf = button("Save as P&DF...", "Save the comparison as PDF", this);
    m_pSave = button("Sa&ve...", "Save the comparison as CSV or an Excel workbook", this);
    auto* close = button("Close", "Close", this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(alignment);
    choices->addWidget(unit);
    choices->addWidget(thresholdsLabel);
    choices->addWidget(m_pThresholds, 1);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(m_pZoomIn);
    zoom->addWidget(m_pZoomOut);
    zoom->addWidget(m_pFit);
    zoom->addWidget(m_pReadout, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStatus, 1);
    buttons->addWidget(m_pAddFiles);
    buttons->addWidget(m_pPrint);
    buttons->addWidget(m_pPdf);
    buttons->addWidget(m_pSave);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    // The chart and the table share the height left by the other rows at about 3 to 1.
    layout->addWidget(m_pChart, 3);
    layout->addLayout(zoom);
    layout->addWidget(m_pFigures, 1);
    layout->addLayout(buttons);
    resize(1000, 720);

    // One button of each pair is enough: toggled comes both when it is checked and when its
    // partner takes over, and connecting both would compare twice per change. The connections come
    // after the first setChecked calls, so building the window compares nothing.
    for (QRadioButton* choice : {m_pByClock, m_pCelsius})
        connect(choice, &QRadioButton::toggled, this, &CCompareDlg::recompare);
    connect(m_pThresholds, &QComboBox::currentIndexChanged, this, &CCompareDlg::recompare);
    connect(m_pChart, &CCompareChartCtrl::cursorMoved, this, &CCompareDlg::showCursor);
    connect(m_pZoomIn, &QPushButton::clicked, m_pChart, &CCompareChartCtrl::ZoomIn);
    connect(m_pZoomOut, &QPushButton::clicked, m_pChart, &CCompareChartCtrl::ZoomOut);
    connect(m_pFit, &QPushButton::clicked, m_pChart, &CCompareChartCtrl::Fit);
    connect(m_pAddFiles, &QPushButton::clicked, this, &CCompareDlg::OnAddImageFiles);
    connect(m_pPrint, &QPushButton::clicked, this, &CCompareDlg::OnPrint);
    connect(m_pPdf, &QPushButton::clicked, this, &CCompareDlg::OnSavePdf);
    connect(m_pSave, &QPushButton::clicked, this, &CCompareDlg::OnSave);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The same missions compared again with the choices made.
void CCompareDlg::recompare() {
    // The missions are copied, not moved out, because a refused comparison must leave m_Comparison
    // whole.
    std::vector<Mission> missions;
    for (const auto& m : m_Comparison.missions) missions.push_back(m.mission);
    compareAgain(std::move(missions));
}

void CCompareDlg::compareAgain(std::vector<Mission> missions) {
    // Entry 0 is "No thresholds" and entry n stands for mission n - 1: index 3 passes 2, while 0,
    // or -1 for an empty list, passes no mission.
    const int thresholds = m_pThresholds->currentIndex();
    std::string why;
    auto compared = comparison::compare(
        std::move(missions),
        m_pByClock->isChecked() ? comparison::Alignment::Clock : comparison::Alignment::Elapsed,
        m_pCelsius->isChecked() ? TemperatureUnit::Celsius : TemperatureUnit::Fahrenheit,
        thresholds > 0 ? std::optional<int>(thresholds - 1) : std::nullopt, &why);
    // The control the user changed no longer matches what is shown, so showChoices sets it back to
    // the comparison kept.
    if (!compared) {
        m_pStatus->setText(QString::fromStdString(why));
        showChoices();
        return;
    }
    m_pStatus->clear();
    m_Comparison = std::move(*compared);
    showComparison();
}

// The choices of the comparison shown, without comparing again.
void CCompareDlg::showChoices() {
    // Without the blockers, setting the controls would call recompare from within the update. Even
    // the first addItem would do so, as it moves the current index from -1 to 0. The blocks end
    // with the method.
    const QSignalBlocker clock(m_pByClock), elapsed(m_pByElapsed), celsius(m_pCelsius),
        fahrenheit(m_pFahrenheit), threshold(m_pThresholds);
    (m_Comparison.alignment == comparison::Alignment::Clock ? m_pByClock : m_pByElapsed)->setChecked(true);
    (m_Comparison.unit == TemperatureUnit::Celsius ? m_pCelsius : m_pFahrenheit)->setChecked(true);
    // One choice per mission compared; added files add theirs.
    if (m_pThresholds->count() == 0) m_pThresholds->addItem("No thresholds");
    // The count less the "No thresholds" entry is the number of missions already listed. With two
    // listed the count is 3 and i starts at 2, so a comparison grown to four adds entries for
    // missions 2 and 3. Entries are never removed, which suits a list that only grows at its end.
    for (auto i = static_cast<std::size_t>(m_pThresholds->count() - 1); i < m_Comparison.missions.size(); ++i)
        m_pThresholds->addItem("Thresholds of " + QString::fromStdString(m_Comparison.missions[i].label));
    // The reverse of the step in compareAgain: mission 2 is entry 3, and no mission is entry 0.
    m_pThresholds->setCurrentIndex(m_Comparison.thresholdsOf ? *m_Comparison.thresholdsOf + 1 : 0);
}

// The chart gets the comparison before showCursor runs, because the readout joins the chart's
// cursor with m_Comparison. The readout is written again each time, since its values depend on the
// unit and alignment chosen.
void CCompareDlg::showComparison() {
    showChoices();
    m_pChart->SetComparison(m_Comparison);
    m_pFigureModel->setComparison(m_Comparison);
    // The widths are fitted to the cells, so the model must be filled first.
    m_pFigures->resizeColumnsToContents();
    showCursor();
}

// Adds missions of image files to those shown, then takes the same way as a changed choice. A
// cancelled dialog gives no paths and changes nothing, not even the status line.
void CCompareDlg::OnAddImageFiles() {
    const std::vector<QString> paths = askImageFilesToCompare();
    if (paths.empty()) return;
    std::string why;
    // The total is checked before a file is read: 10 missions shown and 3 files chosen make 13,
    // which is refused at once.
    const auto refused = comparedCountRefusal(static_cast<int>(m_Comparison.missions.size() + paths.size()));
    auto files = refused ? std::nullopt : missionsOfImageFiles(paths, &why);
    if (!files) {
        // A refused count has its own text; otherwise the reason is the one left by the file that
        // failed.
        m_pStatus->setText(QString::fromStdString(refused.value_or(why)));
        return;
    }
    std::vector<Mission> missions;
    for (const auto& m : m_Comparison.missions) missions.push_back(m.mission);
    // New missions go to the end, so the indexes that the seals and the thresholds choice use
    // still mean the same missions.
    missions.insert(missions.end(), files->begin(), files->end());
    compareAgain(std::move(missions));
}

// The chart has no cursor position until one is set; the readout then shows how to set one.
void CCompareDlg::showCursor() {
    const auto& at = m_pChart->cursor();
    m_pReadout->setText(at ? QString::fromStdString(compare_chart::CursorText(m_Comparison, *at))
                           : "Click the graph or use the arrow keys for the values at a time.");
}

void CCompareDlg::OnPrint() {
    CGraphPrintJob job;
    // Seal i belongs to mission i. m_Seals does not grow when files are added, so it can be
    // shorter than the list of missions.
    job.report = report::ComparisonReport(m_Comparison, m_Seals);
    ui::PrintGraph(job, this);
}

void CCompareDlg::OnSavePdf() {
    QString path;
    if (SaveFileDialog(path, "Save the Report as PDF", "Comparison.pdf", {{"PDF files *.pdf", "*.pdf"}},
                       "pdf") != 1)
        return;
    CGraphPrintJob job;
    job.report = report::ComparisonReport(m_Comparison, m_Seals);
    // The message depends on the outcome, so a PDF that was cancelled or failed is not announced
    // as saved.
    if (ui::SaveGraphPdf(job, this, path) == PrintOutcome::Printed)
        ui::prompter().message(this, path + " Saved.", kCaption, QMessageBox::Ok, QMessageBox::Information);
}

void CCompareDlg::OnSave() {
    QString path;
    if (SaveFileDialog(
            path, "Save the Comparison", "Comparison.csv",
            {{"CSV files *.csv", "*.csv"}, {"Excel workbook *.xlsx", "*.xlsx"}, {"All Files *.*", "*.*"}},
            "csv") != 1)
        return;
    // The file name decides the format, not the filter picked in the dialog: a name that
    // IsWorkbookName accepts gets a workbook, and every other name gets the CSV lines.
    const bool written = report::IsWorkbookName(path.toStdString())
                             ? ui::WriteExportWorkbook(this, path, comparison_workbook(m_Comparison))
                             : ui::WriteExportFile(this, path, comparison::csv_lines(m_Comparison));
    if (written)
        ui::prompter().message(this, path + " Saved.", kCaption, QMessageBox::Ok, QMessageBox::Information);
}
