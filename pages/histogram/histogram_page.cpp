/*
 * Drives both histogram pages: it builds the controls, reads the histogram through m_Document and
 * shows it in the graph and labels. Activating the page and saving set flags; RefreshCycle queues
 * a read when one is wanted, follows its progress and hands the finished pages to showRead, which
 * decodes, draws and, if a save was asked for, writes the file. Unit and source changes redraw the
 * mission held without a new read. showStatus runs on each cycle and keeps m_Cursor in step with
 * the graph, and the report takes the cursor from there.
 */
#include "histogram_page.h"

#include <QButtonGroup>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "mission/mission_workbooks.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_help.h"
#include "pages/common/page_ids.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

using namespace kt43x;
using namespace kt43x::histogram_ctrl;

namespace {

constexpr QRect kGraphRect{8, 8, 563, 300};
const ui::SaveAndPrintTexts kFileTexts{.caption = "Save Histogram",
                                       .textTitle = "Save The Device Data File",
                                       .textName = "Datahist.txt",
                                       .pdfName = "Datahist.pdf",
                                       .savedIcon = QMessageBox::Information,
                                       .noDataIcon = QMessageBox::Warning};

CIconButton* iconButton(int id, int icon, const QString& name, int x, QWidget* parent) {
    auto* b = ui::withCtrlId(new CIconButton(parent), id);
    b->SetIcon(icon, 16, 16);
    b->SetName(name);
    b->setGeometry(x, 398, 30, 28);
    // In a QDialog a focused auto-default button takes the Enter key; these are kept out of that.
    b->setAutoDefault(false);
    return b;
}

CValueLabel* centred(int id, const QString& caption, const QString& text, const QRect& where,
                     QWidget* parent) {
    auto* label = ui::withCtrlId(new CValueLabel(caption, parent), id);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(where);
    label->SetValue(text);
    return label;
}

}  // namespace

// No widget is built yet: the control pointers are filled in OnInitDialog, which therefore has to
// run before Activate or a handler.
CHistogramPage::CHistogramPage(PageContext& context, int dialogId, int pageNumber, bool kt431,
                               const char* name)
    : CTabPageDialog(context, dialogId, pageNumber),
      m_bKT431(kt431),
      m_Name(name),
      m_Document(kt431 ? RecorderModel::KT431 : RecorderModel::KT430) {}

CPageSevenDialog::CPageSevenDialog(PageContext& context)
    : CHistogramPage(context, page_id::kHistogramKT430, 7, false, "CPageSevenDialog") {}

CPageNineDialog::CPageNineDialog(PageContext& context)
    : CHistogramPage(context, page_id::kHistogramKT431, 9, true, "CPageNineDialog") {}

void CHistogramPage::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    buildControls();
    COScopeCtrl& g = *m_pGraph;
    g.SetUnitChar(unit_letter(m_Options.unit));
    g.SetGraphMode(oscope::GraphMode::Histogram);
    g.SetRange(-10.0, 10.0, 1);
    g.SetYUnits("Samples");
    g.SetXUnits("Temperature");
    g.SetBackgroundColor(QColor(0, 0, 0));
    g.SetGridColor(QColor(192, 192, 255));
    g.SetPlotColor(QColor(255, 255, 255));
    if (m_bKT431) g.SetHistogramScale(0);
    m_pProgress->setRange(0, m_Document.histogram_pages());
    // Started last, so that the first tick finds the controls built and the graph set up.
    StartPageTimer(10, {.debug = m_bKT431 ? "Page9 tick" : "Page7 tick"});
}

void CHistogramPage::buildControls() {
    m_pGraph = ui::withCtrlId(new COScopeCtrl(this), kGraphFrame);
    m_pGraph->setGeometry(kGraphRect);
    m_pGraph->setAccessibleName("Graph");
    // The report lines are built by a callback when a report is asked for, not here, so they
    // follow the unit, source and cursor of that moment.
    m_Files.emplace(
        this, kFileTexts, m_Context.session.seal,
        [this](const ui::PrintChoices& choices, const auto& seal) { return reportLines(choices, seal); }, m_pGraph,
        !m_bKT431);

    m_pProgress = ui::withCtrlId(new QProgressBar(this), kProgress);
    m_pProgress->setGeometry(8, 314, 563, 14);
    m_pProgress->setTextVisible(false);
    m_pProgress->setAccessibleName("Histogram read");

    m_pBinLine = centred(kBinLine, "Bin", QString::fromStdString(placeholder_status(m_Options).bin),
                         {8, 334, 330, 22}, this);
    m_pSamplesLine = centred(kSamplesLine, "Bin samples", "Samples: ---------", {346, 334, 225, 22}, this);
    m_pSerialLine = centred(kSerialLine, "Serial Number", "Serial Number: -- -- -- -- -- -- -- --",
                            {8, 360, 470, 22}, this);
    // Beyond the original: a histogram fills a small part of the axis, so it can fit to its data.
    m_pFitToData = ui::PageButton(kFitToData, "Fit to data", {486, 358, 85, 26}, this);
    m_pFitToData->setCheckable(true);
    m_pFitToData->setAccessibleName("Fit to data");
    m_pFitToData->setToolTip("Spread the bins that hold samples over the axis");
    // toggled also fires when Activate unchecks a pressed button, so the graph leaves the fit with
    // it.
    connect(m_pFitToData, &QPushButton::toggled, this, &CHistogramPage::OnFitToData);

    m_pRefresh = ui::PageButton(kRefresh, "Refresh", {8, 398, 90, 28}, this);
    connect(m_pRefresh, &QPushButton::clicked, this, &CHistogramPage::OnRefresh);
    m_pCelsius = iconButton(kCelsius, 1055, "Degrees Celsius", 108, this);
    connect(m_pCelsius, &QPushButton::clicked, this, [this] { OnUnit(TemperatureUnit::Celsius); });
    m_pFahrenheit = iconButton(kFahrenheit, 1056, "Degrees Fahrenheit", 142, this);
    connect(m_pFahrenheit, &QPushButton::clicked, this, [this] { OnUnit(TemperatureUnit::Fahrenheit); });
    connect(iconButton(kSave, 1057, "Save to file", 176, this), &QPushButton::clicked, this,
            &CHistogramPage::OnSave);
    connect(iconButton(kPrint, 171, "Print", 210, this), &QPushButton::clicked, this,
            &CHistogramPage::OnPrint);
    // Beyond the original: the same report into a PDF file, with no printer.
    auto* pdf = ui::PageButton(kSavePdf, "PDF", {244, 398, 40, 28}, this);
    pdf->setAccessibleName("Save the histogram report as PDF");
    pdf->setToolTip(pdf->accessibleName());
    connect(pdf, &QPushButton::clicked, this, &CHistogramPage::OnSavePdf);
    if (m_bKT431) buildSourceRadios();
    ui::HelpButton(ui::HelpTopic::Histogram, {531, 398, 40, 28}, this);
}

void CHistogramPage::buildSourceRadios() {
    auto* group = new QButtonGroup(this);
    m_pTemperature = ui::withCtrlId(new QRadioButton("Temperature", this), kTemperature);
    m_pTemperature->setGeometry(294, 400, 105, 24);
    // Checked before the signals are connected, so setting the default does not run OnSource.
    m_pTemperature->setChecked(true);
    m_pAdc1 = ui::withCtrlId(new QRadioButton("ADC Channel 1", this), kAdc1);
    m_pAdc1->setGeometry(400, 400, 126, 24);
    group->addButton(m_pTemperature);
    group->addButton(m_pAdc1);
    // Toggled, not clicked: the keyboard and a screen reader's action switch it too.
    connect(m_pTemperature, &QRadioButton::toggled, this, [this](bool on) {
        // One switch emits toggled from both buttons, off for the old and on for the new; only the
        // new one may choose the source, or the outcome would depend on the order of the signals.
        if (on) OnSource(HistogramSource::Temperature);
    });
    connect(m_pAdc1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnSource(HistogramSource::Adc1);
    });
}

void CHistogramPage::Activate() {
    CTabPageDialog::Activate();
    m_pRefresh->setFocus();
    // The next cycle that finds the document idle reads the recorder again; until that finishes,
    // the mission held stays on show.
    m_bRefresh = true;
    m_pFitToData->setChecked(false);
    // Unchecking emits nothing when the button was already up, so ShowAll is called either way.
    m_pGraph->ShowAll();
}

void CHistogramPage::OnFitToData(bool fit) { m_pGraph->FitToData(fit); }

void CHistogramPage::OnUnit(TemperatureUnit unit) {
    // Set first, because showMission and showStatus take the unit from m_Options. Before the first
    // read showMission returns at once, while showStatus still puts the new letter into the
    // placeholder.
    m_Options.unit = unit;
    m_pGraph->SetUnitChar(unit_letter(unit));
    showMission();
    showStatus();
}

void CHistogramPage::OnSource(HistogramSource source) {
    if (!m_bKT431) return;
    const bool volts = source == HistogramSource::Adc1;
    m_pGraph->SetHistogramScale(volts ? 1 : 0);
    // Volts have no unit to choose.
    m_pCelsius->setEnabled(!volts);
    m_pFahrenheit->setEnabled(!volts);
    // Has to be set before showMission, which picks both the counts and the axis title by it.
    m_Options.source = source;
    showMission();
    showStatus();
}

// The file is written after a fresh read.
void CHistogramPage::OnSave() {
    const auto path = m_Files->AskTextFile();
    if (!path) return;
    m_strSavePath = *path;
    m_bSave = true;
    m_bRefresh = true;
}

void CHistogramPage::OnPrint() { printReport(std::nullopt); }

void CHistogramPage::OnSavePdf() {
    if (const auto path = m_Files->AskPdfFile()) printReport(*path);
}

void CHistogramPage::printReport(const std::optional<QString>& pdf) {
    kt43x::CommandQueue& queue = m_Context.queue;
    // The page's reads wait while the dialogs and the print run.
    const auto hold = queue.hold();
    queue.debug().print(1, "%s::OnPrint()", m_Name);
    // The hold lasts until this function returns, so it must stay a named local; a temporary would
    // release the queue before the dialogs opened.
    m_Files->PrintReport(pdf);
}

std::deque<std::string> CHistogramPage::reportLines(const ui::PrintChoices& choices,
                                                    const std::optional<report::ReadingSeal>& seal) const {
    std::vector<HistogramRecord> records;
    // The table rows are the points the graph holds, as showMission last filled it; m_Cursor is
    // what showStatus last left.
    for (const auto& r : m_pGraph->records()) records.push_back({r.sample, r.value});
    return histogram_report_lines(m_Document.mission(), m_Options, m_Cursor, choices.options, choices.haccp,
                                  records, seal);
}

void CHistogramPage::RefreshCycle() {
    // m_bRefresh stays set until showRead, and the idle check keeps a running read from being
    // queued twice. If the attempt leaves the document idle, the next cycle tries again.
    if (m_bRefresh && m_Document.idle()) {
        m_Document.queue(m_Context.queue);
        m_pProgress->setRange(0, m_Document.histogram_pages());
    }
    if (m_Document.pending()) m_pProgress->setValue(m_Document.progress());
    if (m_Document.done()) showRead();
    // Called whether or not a read runs, so a cursor moved in the graph reaches the labels on the
    // next cycle.
    showStatus();
}

void CHistogramPage::showRead() {
    m_Document.decode();
    m_bRead = true;
    m_pProgress->setValue(0);
    showMission();
    if (m_bSave) {
        // Cleared before the write, so one request gives one write even if a cycle runs while
        // WriteTextFile shows a message.
        m_bSave = false;
        m_Files->WriteTextFile(
            m_strSavePath, [this](bool csv) { return exportLines(csv); },
            [this] { return exportWorkbook(); });
    }
    m_bRefresh = false;
}

void CHistogramPage::showMission() {
    if (!m_bRead) return;
    const Mission& m = m_Document.mission();
    m_pGraph->SetXUnits(QString::fromStdString(histogram_x_title(m_Options)));
    m_pSerialLine->SetValue(QString::fromStdString(serial_line(m.summary.serial)));
    // Points are appended to what the graph holds, so without clearing, a change of unit or source
    // would add a second set of bins behind the first.
    m_pGraph->ClearPoints();
    // Null means no counts for the chosen source; the graph is then left empty and still redrawn,
    // so the former bars go.
    if (const HistogramCounts* counts = histogram_counts(m, m_Options.source))
        for (const auto count : *counts) m_pGraph->AppendPoint(count);
    m_pGraph->Redraw();
}

std::vector<std::string> CHistogramPage::exportLines(bool csv) const {
    const Mission& m = m_Document.mission();
    // A mission without samples gives no lines, as there is nothing to save; exportWorkbook
    // applies the same test, so the file formats agree.
    if (m.summary.samples == 0) return {};
    return csv ? histogram_csv_lines(m, m_Options) : histogram_export_lines(m, m_Options);
}

std::optional<report::Workbook> CHistogramPage::exportWorkbook() const {
    const Mission& m = m_Document.mission();
    if (m.summary.samples == 0) return std::nullopt;
    return histogram_workbook(m, m_Options);
}

void CHistogramPage::showStatus() {
    HistogramStatus status = placeholder_status(m_Options);
    if (const auto& cursor = m_pGraph->cursorPoint();
        cursor.valid && m_Document.mission().summary.samples >= 1) {
        // The report gets the same text as the labels. A cursor counts only when the mission has
        // samples; otherwise the placeholder stands.
        m_Cursor.bin = cursor.sample;
        m_Cursor.text = status = cursor_status(cursor.sample, cursor.value, m_Options);
    } else {
        // A cursor the fit left out, or none: the report names none.
        m_Cursor = {};
    }
    m_pBinLine->SetValue(QString::fromStdString(status.bin));
    m_pSamplesLine->SetValue(QString::fromStdString(status.samples));
}
