/*
 * Builds a page that shows two thresholds, two alarm lamps and a large painted temperature from
 * one page of device registers, and lets the user set the thresholds and clear the alarms. Each
 * cycle queues a register read when none is pending, and Refresh copies a finished read into the
 * widgets. A clear button only raises a flag, which the next Refresh passes on with the status
 * byte just read, while a new threshold is queued as soon as its dialog is accepted. The mission
 * bit of the last finished read blocks threshold changes and holds back temperature reads.
 */
#include "obsolete_thresholds_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "mission_control.h"
#include "pages/common/image_write_guard.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "painted_temperature.h"
#include "threshold_dialog.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

using namespace kt43x;
using namespace kt43x::mission_ctrl;

namespace {

constexpr QPoint kTemperatureOrigin{225, 95};

// One code step is half a degree above -40, and the integer division drops the half: 140 and 141
// both read 30 C, and 0 reads -40 C.
QString thresholdText(std::uint8_t code) { return QString::asprintf("%d C", code / 2 - 40); }

}  // namespace

CPageSixDialog::CPageSixDialog(PageContext& context, QWidget* parent)
    : CTabPageDialog(context, page_id::kThresholdsObsolete, 6, parent) {}

void CPageSixDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    resize(579, 434);
    (new QLabel("NOTE - Obsolete Page - NOTE", this))->setGeometry(20, 16, 300, 24);

    auto threshold = [this](int y, const char* name, int textId, int setId, bool high) {
        (new QLabel(name, this))->setGeometry(20, y, 80, 24);
        auto* text = ui::withCtrlId(new QLineEdit(thresholdText(0), this), textId);
        text->setReadOnly(true);
        text->setAccessibleName(name);
        text->setGeometry(100, y, 64, 24);
        auto* set = ui::withCtrlId(new QPushButton("Set", this), setId);
        set->setAccessibleName(QString("Set ") + name);
        set->setGeometry(170, y, 40, 24);  // clear of the temperature drawn from x 225
        // Captures high by value, since the parameter is gone by the time of a click.
        connect(set, &QPushButton::clicked, this, [this, high] { OnSetThreshold(high); });
        return text;
    };
    m_pLowThreshold = threshold(60, "Lo Threshold", kLowThreshold, kSetLow, false);
    m_pHighThreshold = threshold(92, "Hi Threshold", kHighThreshold, kSetHigh, true);

    auto alarm = [this](int y, const char* name, int lampId, int clearId, void (CPageSixDialog::*onClear)()) {
        auto* lamp = ui::withCtrlId(new CLampCtrl(this), lampId);
        lamp->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
        lamp->SetLabel(name);
        lamp->setGeometry(20, y + 4, lamp::kCell, lamp::kCell);
        (new QLabel(name, this))->setGeometry(44, y, 56, 24);
        auto* clear = ui::withCtrlId(new QPushButton("Clr", this), clearId);
        clear->setAccessibleName(QString("Clear ") + name);
        clear->setGeometry(100, y, 40, 24);
        connect(clear, &QPushButton::clicked, this, onClear);
        return lamp;
    };
    m_pLowAlarm = alarm(140, "Lo Alarm", kLowAlarmLamp, kClearLowAlarm, &CPageSixDialog::OnClearLowAlarm);
    m_pHighAlarm = alarm(172, "Hi Alarm", kHighAlarmLamp, kClearHighAlarm, &CPageSixDialog::OnClearHighAlarm);

    setAccessibleDescription(TemperatureDescription());
    StartPageTimer(100);
}

void CPageSixDialog::RefreshCycle() {
    if (m_Registers.idle()) m_Registers.queue(m_Context.queue);
    if (m_Registers.done()) {
        Refresh();
        // Back to idle, or no further register read would be queued.
        m_Registers.set_idle();
    }
    // Tested after Refresh so that it goes by the mission bit just read; with no mission running,
    // a finished register read is followed by a temperature read.
    if (!m_bMissionRunning && m_Registers.idle()) queue_read_temperature(m_Context.queue);
}

void CPageSixDialog::Refresh() {
    const auto registers = m_Registers.page();
    const std::uint8_t status = registers[reg::kStatus];
    m_bMissionRunning = (status & status::kMissionInProgress) != 0;
    m_pLowThreshold->setText(thresholdText(registers[reg::kLowThreshold]));
    m_pHighThreshold->setText(thresholdText(registers[reg::kHighThreshold]));
    m_pLowAlarm->Set(CLampCtrl::kRed, (status & status::kLowAlarm) ? lamp::kLit : lamp::kDark,
                     CLampCtrl::kRound);
    m_pHighAlarm->Set(CLampCtrl::kRed, (status & status::kHighAlarm) ? lamp::kLit : lamp::kDark,
                      CLampCtrl::kRound);
    // Waits for this point because the request needs the status byte as it was just read.
    queue_alarm_clears(m_Context.queue, status, m_bClearLowAlarm, m_bClearHighAlarm);
    setAccessibleDescription(TemperatureDescription());
    // The temperature is painted, not held in a widget, so new registers show only after a
    // repaint.
    update();
}

void CPageSixDialog::OnClearLowAlarm() {
    if (!ui::RefuseImageWrite(this, m_Context.queue, "Clear Alarm")) m_bClearLowAlarm = true;
}

void CPageSixDialog::OnClearHighAlarm() {
    if (!ui::RefuseImageWrite(this, m_Context.queue, "Clear Alarm")) m_bClearHighAlarm = true;
}

void CPageSixDialog::OnSetThreshold(bool high) {
    if (ui::RefuseImageWrite(this, m_Context.queue, "Set Threshold")) return;
    if (m_bMissionRunning) {
        ui::prompter().message(this, "Mission In Progress!  Action Cannot be Completed.", "Set Threshold",
                               QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    // The dialog opens only after both refusals have been passed; cancelling it queues nothing.
    CThresholdTempDlg dialog(this);
    if (ui::prompter().runDialog(dialog) != QDialog::Accepted) return;
    queue_threshold(m_Context.queue, high, temperature_code(dialog.Celsius()));
}

QString CPageSixDialog::TemperatureText() const {
    // The padding spaces count towards the measured width, so they widen the grey box; the
    // description trims them, giving "20.0 C" from " 20.0 C  ".
    return QString::asprintf(" %3.1f C  ", temperature_celsius(m_Registers.page()[reg::kTemperature]));
}

// The painted temperature, for those who cannot see the pixels.
QString CPageSixDialog::TemperatureDescription() const {
    return "Temperature " + TemperatureText().trimmed();
}

void CPageSixDialog::paintEvent(QPaintEvent* event) {
    CTabPageDialog::paintEvent(event);
    QPainter painter(this);
    const PaintedLine line[] = {{kTemperatureOrigin, TemperatureText()}};
    paintTemperature(painter, 48, line);
}
