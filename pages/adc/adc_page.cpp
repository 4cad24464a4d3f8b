/*
 * Shows the voltages, thresholds and alarm lamps of three ADC channels and lets the user edit the
 * thresholds or clear the alarms. OnInitDialog builds the controls and starts the page timer;
 * RefreshCycle polls through m_Adc, and showView copies its view into the controls when the poll
 * reports something to show. Both write actions first pass the checks that refuse them, then go
 * through m_Adc as well.
 */
#include "adc_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "adc_threshold_dialog.h"
#include "pages/common/image_write_guard.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_help.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "pages/common/trace.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"
#include "widgets/painted_reading.h"
#include "widgets/value_label.h"

using namespace kt43x;
using namespace kt43x::adc_ctrl;

namespace {

// A step of 192 for boxes 180 wide leaves 12 pixels between the channels.
constexpr int kGroupWidth = 180, kGroupStep = 192;

// The large reading, black on light grey with a space before and two after, as the page paints it.
CValueLabel* reading(const QString& name, QWidget* group) {
    // Sized and centred once, for the text of zero volts. The margins are set before adjustSize so
    // that the width used for centring includes them.
    auto* label = PaintedReading(name, 38, group);
    const QFontMetrics metrics(label->font());
    label->setContentsMargins(metrics.horizontalAdvance(' '), 0, metrics.horizontalAdvance("  "), 0);
    label->setText(QString::fromStdString(adc_volts_text(0)));
    label->adjustSize();
    label->move((kGroupWidth - label->width()) / 2, 24);
    label->hide();  // nothing is shown before the first poll
    return label;
}

}  // namespace

// The page hands m_Adc the shared command queue and a function that sends its log lines to the
// trace.
CPageTenDialog::CPageTenDialog(PageContext& context, QWidget* parent)
    : CTabPageDialog(context, page_id::kAdcThresholds, 10, parent),
      m_Adc(context.queue, [](const std::string& line) { ui::trace(QString::fromStdString(line)); }) {}

void CPageTenDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    buildControls();
    // Has to follow buildControls, which fills m_Lamps; the lamps start dark since no alarm has
    // been read yet.
    for (CLampCtrl* lamp : m_Lamps) lamp->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
    StartPageTimer(100, {.debug = "Page10 tick"});
}

// Lays out two boxes per channel, the reading above and the thresholds with their alarm lamps
// below, and stores the controls that showView later fills.
void CPageTenDialog::buildControls() {
    for (int ch = 0; ch < 3; ++ch) {
        const QString channel = QString("Channel %1").arg(ch + 1);
        auto* top = new QGroupBox(channel + " ADC", this);
        top->setGeometry(10 + ch * kGroupStep, 6, kGroupWidth, 84);
        m_Readings[ch] = reading(channel + " ADC", top);

        auto* group = new QGroupBox(channel, this);
        group->setGeometry(10 + ch * kGroupStep, 100, kGroupWidth, 150);
        const char* const rows[] = {"Hi", "Lo"};
        for (int row = 0; row < 2; ++row) {
            // High and low alternate by channel: channel 2 (ch 1) has its high at index 2 and its
            // low at 3. The control ids, m_Thresholds, m_Lamps and the view's arrays share this
            // order, so a change here has to be made in all of them.
            const int index = 2 * ch + row;
            const QString threshold = QString("%1 Threshold").arg(rows[row]);
            auto* caption = new QLabel(threshold, group);
            caption->setGeometry(10, 26 + row * 32, 80, 24);
            auto* edit = ui::withCtrlId(new QLineEdit(group), kThresholds[index]);
            // The field only displays; new values are entered in the threshold dialog.
            edit->setReadOnly(true);
            edit->setGeometry(92, 26 + row * 32, 78, 24);
            edit->setAccessibleName(channel + " " + threshold);
            caption->setBuddy(edit);
            m_Thresholds[index] = edit;

            const QString alarm = QString("%1 Alarm").arg(rows[row]);
            auto* lamp = ui::withCtrlId(new CLampCtrl(group), kLamps[index]);
            lamp->setGeometry(10, 92 + row * 26, 18, 18);
            lamp->SetLabel(channel + " " + alarm);
            (new QLabel(alarm, group))->setGeometry(34, 92 + row * 26, 120, 18);
            m_Lamps[index] = lamp;
        }
    }
    m_pEditThresholds = ui::PageButton(kEditThresholds, "Edit Thresholds", {10, 264, 140, 30}, this);
    m_pEditThresholds->setEnabled(false);  // the dialog starts from the thresholds of the first poll
    connect(m_pEditThresholds, &QPushButton::clicked, this, &CPageTenDialog::OnEditThresholds);
    // Enabled from the start, unlike the edit button, because clearing needs no values from a
    // poll.
    connect(ui::PageButton(kClearAlarms, "Clr Alarms", {160, 264, 110, 30}, this), &QPushButton::clicked,
            this, &CPageTenDialog::OnClearAlarms);
    connect(ui::PageButton(kOutputTest, "Button1", {394, 264, 110, 30}, this), &QPushButton::clicked, this,
            &CPageTenDialog::OutputWindowTest);
    ui::HelpButton(ui::HelpTopic::AdcThresholds, {514, 264, 56, 30}, this);
}

void CPageTenDialog::Deactivate() {
    CTabPageDialog::Deactivate();
    m_Context.queue.debug().print(1, "Page10 deactivated");
}

// The first tick that finds the page active is skipped.
bool CPageTenDialog::OnActiveTick() {
    if (!m_bFirstTick) return true;
    m_bFirstTick = false;
    return false;
}

void CPageTenDialog::RefreshCycle() {
    // The controls keep what they showed when the cycle returns false.
    if (m_Adc.refresh_cycle()) showView();
}

// Copies the latest view into the controls. It also reveals the readings and enables the edit
// button, both held back until there are values to show.
void CPageTenDialog::showView() {
    const AdcView& v = m_Adc.view();
    for (int ch = 0; ch < 3; ++ch) {
        m_Readings[ch]->SetValue(QString::fromStdString(adc_volts_text(v.readings[ch])));
        m_Readings[ch]->show();
    }
    for (std::size_t i = 0; i < 6; ++i) {
        m_Thresholds[i]->setText(QString::fromStdString(v.thresholds[i]));
        m_Lamps[i]->Set(CLampCtrl::kRed, v.alarms[i] ? lamp::kLit : lamp::kDark, CLampCtrl::kRound);
    }
    m_pEditThresholds->setEnabled(true);
}

// Returns true when a mission is running, after telling the user so under the given caption; the
// caller then has to give up its write.
bool CPageTenDialog::refuseWhileRunning(const char* caption) {
    if (!m_Adc.mission_running()) return false;
    ui::prompter().message(this, kAdcMissionInProgress, caption, QMessageBox::Ok, QMessageBox::Critical);
    return true;
}

void CPageTenDialog::OnEditThresholds() {
    // Tested in this order and stopped at the first that applies: nothing read yet, which ends
    // without a message from this page, then the image check, then a running mission.
    if (!m_Adc.view().read || ui::RefuseImageWrite(this, m_Context.queue, "Set Threshold") ||
        refuseWhileRunning("Set Threshold"))
        return;
    // A copy, so a cancelled dialog leaves the view's values as they were and nothing is written.
    AdcThresholdValues values = m_Adc.view().values;
    CAdcThresholdDlg dialog(values, this);
    if (ui::prompter().runDialog(dialog) == QDialog::Accepted) m_Adc.write_thresholds(values);
}

void CPageTenDialog::OnClearAlarms() {
    // The mission check is skipped once the image check has refused, so the user is not stopped
    // twice for one click.
    if (ui::RefuseImageWrite(this, m_Context.queue, "Clear Alarms") || refuseWhileRunning("Clear Alarms"))
        return;
    m_Adc.clear_alarms();
}
