#include "histogram_page.h"

#include <QButtonGroup>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "pages/common/export_file.h"
#include "pages/common/graph_commands.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_ids.h"
#include "pages/common/print_choices.h"
#include "pages/common/prompter.h"
#include "pages/common/save_file_dialog.h"
#include "report/csv.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"
#include "widgets/oscope_ctrl.h"
#include "widgets/value_label.h"

using namespace kt43x;
using namespace kt43x::histogram_ctrl;

namespace {

constexpr QRect kGraphRect{8, 8, 563, 300};

CIconButton* iconButton(int id, int icon, const QString& name, int x, QWidget* parent) {
    auto* b = ui::withCtrlId(new CIconButton(parent), id);
    b->SetIcon(icon, 16, 16);
    b->SetName(name);
    b->setGeometry(x, 398, 30, 28);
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

CHistogramPage::CHistogramPage(PageContext& context, int dialogId, int pageNumber, bool kt431,
                               const char* name)
    : CTabPageDialog(dialogId, pageNumber), m_Context(context), m_bKT431(kt431), m_Name(name) {}

CPageSevenDialog::CPageSevenDialog(PageContext& context)
    : CHistogramPage(context, page_id::kHistogramKT430, 7, false, "CPageSevenDialog") {}

CPageNineDialog::CPageNineDialog(PageContext& context)
    : CHistogramPage(context, page_id::kHistogramKT431, 9, true, "CPageNineDialog") {}

void CHistogramPage::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    buildControls();
    COScopeCtrl& g = *m_pGraph;
    g.SetUnitChar('F');
    g.SetGraphMode(oscope::GraphMode::Histogram);
    g.SetRange(-10.0, 10.0, 1);
    g.SetYUnits("Samples");
    g.SetXUnits("Temperature");
    g.SetBackgroundColor(QColor(0, 0, 0));
    g.SetGridColor(QColor(192, 192, 255));
    g.SetPlotColor(QColor(255, 255, 255));
    if (m_bKT431) g.SetHistogramScale(0);
    m_pProgress->setRange(0, 3);
    StartPageTimer(m_Context.link, 10, {.debug = m_bKT431 ? "Page9 tick" : "Page7 tick"});
}

void CHistogramPage::buildControls() {
    m_pGraph = ui::withCtrlId(new COScopeCtrl(this), kGraphFrame);
    m_pGraph->setGeometry(kGraphRect);
    m_pGraph->setAccessibleName("Graph");

    m_pProgress = ui::withCtrlId(new QProgressBar(this), kProgress);
    m_pProgress->setGeometry(8, 314, 563, 14);
    m_pProgress->setTextVisible(false);
    m_pProgress->setAccessibleName("Histogram read");

    m_pBinLine = centred(kBinLine, "Bin", QString::fromStdString(placeholder_status('F').bin),
                         {8, 334, 330, 22}, this);
    m_pSamplesLine = centred(kSamplesLine, "Bin samples", "Samples: ---------", {346, 334, 225, 22}, this);
    m_pSerialLine = centred(kSerialLine, "Serial Number", "Serial Number: -- -- -- -- -- -- -- --",
                            {8, 360, 563, 22}, this);

    m_pRefresh = ui::PageButton(kRefresh, "Refresh", {8, 398, 90, 28}, this);
    connect(m_pRefresh, &QPushButton::clicked, this, &CHistogramPage::OnRefresh);
    connect(iconButton(kCelsius, 1055, "Degrees Celsius", 108, this), &QPushButton::clicked, this,
            [this] { OnUnit('C'); });
    connect(iconButton(kFahrenheit, 1056, "Degrees Fahrenheit", 142, this), &QPushButton::clicked, this,
            [this] { OnUnit('F'); });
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
    ui::PageButton(kHelp, "?", {531, 398, 40, 28}, this)->setAccessibleName("Help");
}

void CHistogramPage::buildSourceRadios() {
    auto* group = new QButtonGroup(this);
    m_pTemperature = ui::withCtrlId(new QRadioButton("Temperature", this), kTemperature);
    m_pTemperature->setGeometry(294, 400, 105, 24);
    m_pTemperature->setChecked(true);
    m_pAdc1 = ui::withCtrlId(new QRadioButton("ADC Channel 1", this), kAdc1);
    m_pAdc1->setGeometry(400, 400, 126, 24);
    group->addButton(m_pTemperature);
    group->addButton(m_pAdc1);
    // Toggled, not clicked: the keyboard and a screen reader's action switch it too.
    connect(m_pTemperature, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnSource(HistogramSource::Temperature);
    });
    connect(m_pAdc1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) OnSource(HistogramSource::Adc1);
    });
}

void CHistogramPage::Activate() {
    CTabPageDialog::Activate();
    m_pRefresh->setFocus();
    m_bRefresh = true;
    m_pGraph->ShowAll();
}

void CHistogramPage::OnUnit(char unit) {
    m_State.unit = unit;
    m_pGraph->SetUnitChar(unit);
    m_bRefresh = true;
}

void CHistogramPage::OnSource(HistogramSource source) {
    if (!m_bKT431) return;
    m_pGraph->SetHistogramScale(source == HistogramSource::Adc1 ? 1 : 0);
    m_bRefresh = true;
}

void CHistogramPage::OnSave() {
    if (SaveFileDialog(
            m_strSavePath, "Save The Device Data File", "Datahist.txt",
            {{"Text files *.txt", "*.txt"}, {"CSV files *.csv", "*.csv"}, {"All Files *.*", "*.*"}},
            "txt") != 1)
        return;
    m_bSave = true;
    m_bRefresh = true;
}

void CHistogramPage::OnPrint() { printReport(std::nullopt); }

void CHistogramPage::OnSavePdf() {
    QString path;
    if (SaveFileDialog(path, "Save the Report as PDF", "Datahist.pdf", {{"PDF files *.pdf", "*.pdf"}},
                       "pdf") != 1)
        return;
    printReport(path);
}

void CHistogramPage::printReport(const std::optional<QString>& pdf) {
    kt43x::Link& link = m_Context.link;
    link.queue_hold = true;
    link.debug().print(1, "%s::OnPrint()", m_Name);
    if (const auto choices = ui::AskPrintChoices(this, false, !m_bKT431)) {
        m_pGraph->report.title = choices->options.title;
        m_pGraph->printGraph = choices->options.printGraph;
        std::vector<HistogramRecord> records;
        for (const auto& r : m_pGraph->records()) records.push_back({r.sample, r.value});
        m_pGraph->report.ReportLines =
            histogram_report_lines(m_State, choices->options, choices->haccp, records);
        if (pdf)
            ui::SaveGraphPdf(*m_pGraph, this, *pdf);
        else
            ui::PrintGraph(*m_pGraph, this);
    }
    link.queue_hold = false;
}

void CHistogramPage::RefreshCycle() {
    Session& session = m_Context.session;
    if ((m_bRefresh || session.source_changed) && m_Reads.idle()) {
        m_QueuedSource =
            m_bKT431 && m_pAdc1->isChecked() ? HistogramSource::Adc1 : HistogramSource::Temperature;
        if (m_bKT431)
            m_pGraph->SetXUnits(m_QueuedSource == HistogramSource::Adc1 ? "Voltage" : "Temperature");
        if (m_Reads.queue(m_Context.link, m_QueuedSource)) session.source_changed = false;
    }
    if (m_Reads.pending()) m_pProgress->setValue(m_Reads.progress());
    if (m_Reads.done()) showRead();
    showStatus();
}

void CHistogramPage::showRead() {
    m_Reads.set_idle();
    m_pProgress->setValue(0);
    if (!m_bKT431 || m_pTemperature->isChecked())
        m_pGraph->SetXUnits(m_State.unit == 'F' ? "Temperature (F)" : "Temperature (C)");
    m_State.summary = m_Reads.summary();
    m_State.counts = m_Reads.counts();
    m_State.source = m_QueuedSource;
    m_pSerialLine->SetValue(QString::fromStdString(serial_line(m_State.summary.serial)));
    m_pGraph->ClearPoints();
    for (const auto count : m_State.counts) m_pGraph->AppendPoint(count);
    m_pGraph->Redraw();
    if (m_bSave) save();
    m_bRefresh = false;
}

void CHistogramPage::save() {
    m_bSave = false;
    if (m_State.summary.samples == 0) {
        ui::prompter().message(this, "No Data to Save.", "Save Histogram", QMessageBox::Ok,
                               QMessageBox::Warning);
        return;
    }
    // A name ending in .csv asks for the CSV form.
    const auto lines = report::IsCsvName(m_strSavePath.toStdString()) ? histogram_csv_lines(m_State)
                                                                      : histogram_export_lines(m_State);
    if (ui::WriteExportFile(this, m_strSavePath, lines))
        ui::prompter().message(this, m_strSavePath + " Saved.", "Save Histogram", QMessageBox::Ok,
                               QMessageBox::Information);
}

void CHistogramPage::showStatus() {
    HistogramStatus status;
    if (m_State.summary.samples < 1) {
        status = placeholder_status(m_State.unit);
    } else if (const auto& cursor = m_pGraph->cursorPoint(); cursor.valid) {
        const auto source =
            m_pGraph->settings().histogramScale == 1 ? HistogramSource::Adc1 : HistogramSource::Temperature;
        m_State.cursorBin = cursor.sample;
        m_State.cursorText = status = cursor_status(cursor.sample, cursor.value, m_State.unit, source);
    } else {
        return;
    }
    m_pBinLine->SetValue(QString::fromStdString(status.bin));
    m_pSamplesLine->SetValue(QString::fromStdString(status.samples));
}
