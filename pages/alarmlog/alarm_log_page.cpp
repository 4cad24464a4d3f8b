/*
 * Shows the threshold alarm log of either recorder model and writes it to a file, a PDF or the
 * printer. Each active tick asks for a read; RefreshCycle() queues it when the document is idle,
 * and showRead() puts a finished one into the painted thresholds and the lists. Saving as text
 * waits for that path too: OnSave() leaves a path and a flag that the next showRead() uses. The
 * PDF and the printed report instead take what the document holds when they are made.
 */
#include "alarm_log_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "mission/mission_workbooks.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_help.h"
#include "pages/common/page_ids.h"
#include "resources/pictures.h"
#include "widgets/ctrl_id.h"
#include "widgets/painted_reading.h"
#include "widgets/value_label.h"

using namespace kt43x;
using namespace kt43x::alarm_ctrl;

namespace {

constexpr int kColumnWidths[3] = {60, 280, 100};
// Save and Save as PDF confirm under the same caption, as on the other log pages;
// the page's file dialog carries it too.
const ui::SaveAndPrintTexts kFileTexts{.caption = "Save Alarm Log to File",
                                       .textTitle = "Save Alarm Log to File",
                                       .textName = "AlarmStamp.txt",
                                       .pdfName = "AlarmStamp.pdf",
                                       .savedIcon = QMessageBox::Information,
                                       .noDataIcon = QMessageBox::Information};

void picture(int bitmap, const QString& name, QPoint at, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(kt43xBitmap(bitmap));
    label->adjustSize();
    label->move(at);
    label->setAccessibleName(name);
}

// The painted threshold: Times New Roman 26 pixels high, black on light grey.
CValueLabel* painted(const QString& name, QPoint at, QWidget* parent) {
    auto* label = PaintedReading(name, 26, parent);
    label->move(at);
    label->hide();  // nothing is painted before the first read
    return label;
}

}  // namespace

CAlarmLogPage::CAlarmLogPage(PageContext& context, int dialogId, int pageNumber, RecorderModel model)
    : CTabPageDialog(context, dialogId, pageNumber),
      m_Model(model),
      m_Document(model),
      m_Files(this, kFileTexts, context.session.seal,
              [this](const ui::PrintChoices& choices, const std::optional<report::ReadingSeal>& seal) {
                  // The document is read at each call, so the report holds the latest decoded log
                  // rather than the state at construction.
                  return alarm_report_lines(m_Document.mission(), choices.options, choices.haccp,
                                            m_Document.report_tables(), seal);
              }) {}

CPageTwoDialog::CPageTwoDialog(PageContext& context)
    : CAlarmLogPage(context, page_id::kAlarmLogKT430, 2, RecorderModel::KT430) {}

CPageElevenDialog::CPageElevenDialog(PageContext& context)
    : CAlarmLogPage(context, page_id::kAlarmLogKT431, 11, RecorderModel::KT431) {}

void CAlarmLogPage::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    // The controls must exist before the first read is shown: showRead() writes through m_Lists
    // and m_Painted without testing for null.
    if (m_Model == RecorderModel::KT430)
        buildKT430();
    else
        buildKT431();
    const bool kt430 = m_Model == RecorderModel::KT430;
    StartPageTimer(100, {.debug = kt430 ? "Page2 tick" : "Page11 tick"});
}

// Builds one list and keeps it in m_Lists under the index that also picks its control number. The
// index must be 0 to 3 and follow the order in which alarm_lists() gives its lists, since
// showRead() pairs the two by position.
QTreeWidget* CAlarmLogPage::makeList(int index, const QString& name, const QRect& where) {
    auto* list = ui::withCtrlId(new QTreeWidget(this), kLists[index]);
    list->setGeometry(where);
    list->setAccessibleName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setColumnCount(3);
    list->setHeaderLabels({"Alarm #", "Date and Time Stamp", "Duration"});
    list->header()->setDefaultAlignment(Qt::AlignCenter);
    list->header()->setSectionsMovable(false);
    for (int c = 0; c < 3; ++c) list->setColumnWidth(c, kColumnWidths[c]);
    // All twelve rows are made here, blank, and later only get new texts. showRead() relies on
    // this, as topLevelItem() gives null for a row that does not exist.
    for (int row = 0; row < kAlarmRows; ++row) {
        auto* item = new QTreeWidgetItem(list, {" ", " ", " "});
        for (int c = 0; c < 3; ++c) item->setTextAlignment(c, Qt::AlignCenter);
    }
    m_Lists[index] = list;
    return list;
}

void CAlarmLogPage::buildKT430() {
    const char* const names[] = {"High threshold alarms", "Low threshold alarms"};
    for (int i = 0; i < 2; ++i) {
        // Each list is 192 high with a gap of 4: the second starts at 4 + 196 = 200 and ends at
        // 392, above the buttons at 400.
        const int top = 4 + i * 196;
        makeList(i, names[i], {110, top, 461, 192});
        picture(i == 0 ? 157 : 158, i == 0 ? "High threshold" : "Low threshold", {38, top + 8}, this);
        const QString which = i == 0 ? "High threshold" : "Low threshold";
        // F takes the even places and C the odd ones: 0 and 1 for high, 2 and 3 for low, the order
        // in which showRead() fills them.
        m_Painted[2 * i] = painted(which + " F", {4, top + 66}, this);
        m_Painted[2 * i + 1] = painted(which + " C", {4, top + 96}, this);
    }
    connect(ui::PageButton(kSave, "Save To File", {110, 400, 110, 28}, this), &QPushButton::clicked, this,
            &CAlarmLogPage::OnSave);
    // Beyond the original: the same report into a PDF file, with no printer.
    auto* pdf = ui::PageButton(kSavePdf, "Save as PDF", {330, 400, 110, 28}, this);
    pdf->setToolTip("Save the report as PDF");
    connect(pdf, &QPushButton::clicked, this, &CAlarmLogPage::OnSavePdf);
    connect(ui::PageButton(kPrint, "Print", {230, 400, 90, 28}, this), &QPushButton::clicked, this,
            &CAlarmLogPage::OnPrint);
    ui::HelpButton(ui::HelpTopic::AlarmLog, {531, 400, 40, 28}, this);
}

void CAlarmLogPage::buildKT431() {
    const char* const names[] = {"High temperature threshold alarms", "Low temperature threshold alarms",
                                 "ADC high threshold alarms", "ADC low threshold alarms"};
    // These follow the order of the lists, not of the numbers: ADC high takes 189 and ADC low 188.
    const int bitmaps[] = {186, 187, 189, 188};
    for (int i = 0; i < 4; ++i) {
        const int top = 2 + i * 108;
        makeList(i, names[i], {60, top, 511, 106});
        picture(bitmaps[i], names[i], {18, top + 20}, this);
    }
    // Beyond the original: the KT430 page's file and report, in the column
    // left of the lists, which take the page's height.
    auto* save = ui::PageButton(kSave, "Save", {6, 286, 48, 24}, this);
    save->setAccessibleName("Save To File");
    save->setToolTip("Save the alarm log to a file");
    connect(save, &QPushButton::clicked, this, &CAlarmLogPage::OnSave);
    auto* pdf = ui::PageButton(kSavePdf, "PDF", {6, 314, 48, 24}, this);
    pdf->setAccessibleName("Save as PDF");
    pdf->setToolTip("Save the report as PDF");
    connect(pdf, &QPushButton::clicked, this, &CAlarmLogPage::OnSavePdf);
    ui::HelpButton(ui::HelpTopic::AlarmLog, {10, 396, 40, 28}, this);
}

bool CAlarmLogPage::OnActiveTick() {
    m_bRefresh = true;
    return true;
}

void CAlarmLogPage::RefreshCycle() {
    // The idle test keeps reads from overlapping. A request made during a read stays set, and
    // however many ticks come meanwhile, one read follows.
    if (m_bRefresh && m_Document.idle()) {
        m_Document.queue(m_Context.queue);
        m_bRefresh = false;
    }
    if (m_Document.done()) showRead();
}

void CAlarmLogPage::showRead() {
    m_Document.decode();
    const Mission& m = m_Document.mission();
    const AlarmLists lists = alarm_lists(m);
    if (m_Model == RecorderModel::KT430) {
        const auto high = painted_threshold(m.summary.highCode), low = painted_threshold(m.summary.lowCode);
        const std::string texts[] = {high[0], high[1], low[0], low[1]};
        for (int i = 0; i < 4; ++i) {
            m_Painted[i]->SetValue(QString::fromStdString(texts[i]));
            m_Painted[i]->adjustSize();
            m_Painted[i]->show();
        }
    }
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t row = 0; row < lists[i].size(); ++row) {
            // This needs alarm_lists() to give no more lists than the page has built and no more
            // than kAlarmRows rows in each.
            QTreeWidgetItem* item = m_Lists[i]->topLevelItem(static_cast<int>(row));
            const AlarmCells& cells = lists[i][row];
            item->setText(0, QString::fromStdString(cells.number));
            item->setText(1, QString::fromStdString(cells.time));
            item->setText(2, QString::fromStdString(cells.duration));
        }
    if (!m_bSave) return;
    // The flag drops before the writing, so that one request gives one file even if a tick comes
    // while a message is open.
    m_bSave = false;
    // The page shows both units; its workbook's thresholds are in F, as the other pages start.
    m_Files.WriteTextFile(
        m_strSavePath, [&](bool csv) { return csv ? alarm_csv_lines(m) : alarm_export_lines(m); },
        [&] { return std::optional(alarm_workbook(m, TemperatureUnit::Fahrenheit)); });
}

// The file is written at the next read.
void CAlarmLogPage::OnSave() {
    // Without a chosen path nothing changes, so a request still waiting keeps its own path. A new
    // path replaces a waiting one, and a single file is written.
    if (const auto path = m_Files.AskTextFile()) {
        m_strSavePath = *path;
        m_bSave = true;
    }
}

void CAlarmLogPage::OnPrint() {
    // The KT431 page has no Print button, and a direct call does nothing there.
    if (m_Model == RecorderModel::KT430) m_Files.PrintReport();
}

void CAlarmLogPage::OnSavePdf() { m_Files.SavePdf(); }
