/*
 * Shows the recorder's clock, calendar and alarm and offers the dialogs that set them. The
 * controls are built with the dialog, but the displays are set up on the first active tick; after
 * that RefreshCycle() has m_Clock read the registers and showView() copies a decoded read into the
 * widgets. The hour format changes only the display, from the view already held. Both setting
 * dialogs must pass refuseWrite() first, and an accepted one hands its result to m_Clock to be
 * queued.
 */
#include "clock_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "pages/common/image_write_guard.h"
#include "pages/common/page_controls.h"
#include "pages/common/page_help.h"
#include "pages/common/page_ids.h"
#include "pages/common/prompter.h"
#include "resources/pictures.h"
#include "set_alarm_dialog.h"
#include "set_date_time_dialog.h"
#include "widgets/calendar_ctrl.h"
#include "widgets/clock_static.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

using namespace kt43x;
using namespace kt43x::clock_ctrl;

namespace {

constexpr const char* kClockFace = "Comic Sans MS";
const QColor kDisplayBackground(0, 0, 50);

QLineEdit* readOnly(int id, const QRect& where, const QString& name, QWidget* parent) {
    auto* e = ui::withCtrlId(new QLineEdit(parent), id);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setGeometry(where);
    e->setAccessibleName(name);
    return e;
}

}  // namespace

CPageOneDialog::CPageOneDialog(PageContext& context, QWidget* parent)
    : CTabPageDialog(context, page_id::kDateTime, 1, parent), m_Clock(context.queue) {}

void CPageOneDialog::OnInitDialog() {
    CTabPageDialog::OnInitDialog();
    buildControls();
    StartPageTimer(100, {.debug = "Page1 tick"});
}

void CPageOneDialog::buildControls() {
    m_pTime = ui::withCtrlId(new CClockStatic("Device Time", this), kTime);
    m_pTime->setGeometry(10, 10, 300, 60);
    m_pTime->setAlignment(Qt::AlignCenter);
    auto* calendarFrame = ui::withCtrlId(new QFrame(this), kCalendarFrame);
    // The frame marks a place: setUpDisplays() later gives the calendar this geometry, so moving
    // the frame moves both.
    calendarFrame->setGeometry(10, 80, 300, 250);
    connect(ui::PageButton(kSetDateTime, "Set Date/Time", {10, 342, 140, 30}, this), &QPushButton::clicked,
            this, &CPageOneDialog::OnSetDateTime);

    auto* options = new QGroupBox("Options", this);
    options->setGeometry(170, 336, 140, 70);
    auto* twelve = ui::withCtrlId(new QRadioButton("12 Hour format", options), kTwelveHour);
    twelve->setGeometry(10, 20, 125, 22);
    twelve->setChecked(true);
    m_pTwentyFourHour = ui::withCtrlId(new QRadioButton("24 Hour format", options), kTwentyFourHour);
    m_pTwentyFourHour->setGeometry(10, 42, 125, 22);
    // One connection is enough: the two buttons exclude each other within their group box, so
    // choosing either toggles this one. Connecting both would call OnHourFormat() twice per
    // change.
    connect(m_pTwentyFourHour, &QRadioButton::toggled, this, &CPageOneDialog::OnHourFormat);

    auto* alarm = new QGroupBox("Alarm Fuctions", this);
    alarm->setGeometry(330, 10, 208, 196);
    m_pAlarmTime = ui::withCtrlId(new CClockStatic("Alarm Time", alarm), kAlarmTime);
    m_pAlarmTime->setGeometry(10, 24, 125, 30);
    m_pAlarmTime->setAlignment(Qt::AlignCenter);
    auto* setAlarm = ui::PageButton(kSetAlarm, "Set", {143, 26, 55, 26}, alarm);
    setAlarm->setAccessibleName("Set Alarm");
    connect(setAlarm, &QPushButton::clicked, this, &CPageOneDialog::OnSetAlarm);
    m_pAlarmMode = readOnly(kAlarmMode, {10, 64, 188, 26}, "Alarm Mode", alarm);
    m_pAlarmWeekday = readOnly(kAlarmWeekday, {10, 98, 188, 26}, "Alarm Weekday", alarm);
    m_pLamp = ui::withCtrlId(new CLampCtrl(alarm), kAlarmLamp);
    m_pLamp->setGeometry(60, 146, 20, 20);
    m_pLamp->SetLabel("Alarm");
    auto* word = new QLabel(alarm);
    word->setPixmap(kt43xBitmap(136));
    word->setGeometry(88, 136, 80, 40);
    word->setAccessibleName("Alarm");

    ui::HelpButton(ui::HelpTopic::DateTime, {545, 10, 26, 24}, this);
    // Hidden widgets carry the template's remaining numbers, so a lookup by number still finds
    // them.
    for (int id : kUnused) ui::withCtrlId(new QWidget(this), id)->hide();
}

// The first active tick only sets up the displays; it runs even while the queue is held.
bool CPageOneDialog::OnActiveTick() {
    if (!m_bSetupPending) return true;
    // Cleared first, so the setup runs once; a second run would create another calendar on top of
    // the first.
    m_bSetupPending = false;
    setUpDisplays();
    return false;
}

void CPageOneDialog::setUpDisplays() {
    m_pTime->SetTextColour(QColor(0, 180, 255));
    m_pTime->SetBackgroundColour(kDisplayBackground);
    m_pTime->SetEdge(true);
    m_pTime->SetFont(25, kClockFace);
    m_pAlarmTime->SetTextColour(QColor(180, 180, 255));
    m_pAlarmTime->SetBackgroundColour(kDisplayBackground);
    m_pAlarmTime->SetEdge(true);
    m_pAlarmTime->SetFont(10, kClockFace);
    m_pCalendar = new CCalendarCtrl(this);
    m_pCalendar->setAccessibleName("Device Date");
    // Frame and calendar are both children of the page, so the geometry needs no conversion.
    // buildControls() must have run, or there is no frame to find.
    m_pCalendar->setGeometry(ui::findCtrl(this, kCalendarFrame)->geometry());
    m_pCalendar->show();
    m_pLamp->Set(CLampCtrl::kRed, lamp::kDark, CLampCtrl::kRound);
}

void CPageOneDialog::RefreshCycle() {
    if (m_Clock.refresh_cycle()) showView();
}

void CPageOneDialog::showView() {
    const ClockView& v = m_Clock.view();
    // The view has the flag only for the read that saw it, so the lamp gets a time of its own: 700
    // ms against a tick of 100 ms.
    if (v.alarm_fired) m_pLamp->Flash(kAlarmFlashMs);
    const DeviceDateTime& t = v.device_time;
    // This needs m_pCalendar, which the first active tick creates, so no read may be shown before
    // that.
    m_pCalendar->SetDate(t.year, t.month, t.day);
    m_pCalendar->Redraw();
    showTime();
    m_pAlarmTime->SetTime(v.alarm_hour, v.alarm_minute, v.alarm_second);
    m_pAlarmTime->Show();
    m_pAlarmMode->setText(QString::fromStdString(v.alarm_mode));
    m_pAlarmWeekday->setText(QString::fromStdString(v.alarm_weekday));
}

void CPageOneDialog::showTime() {
    const DeviceDateTime& t = m_Clock.view().device_time;
    m_pTime->SetTwentyFourHour(m_pTwentyFourHour->isChecked());
    m_pTime->SetTime(t.hour, t.minute, t.second);
    m_pTime->Show();
}

// The form changes at once rather than with the next read.
void CPageOneDialog::OnHourFormat() {
    // Before the first read there is no time to show; that read then picks up the chosen format by
    // itself.
    if (m_Clock.view().read) showTime();
}

bool CPageOneDialog::refuseWrite(const char* caption) {
    // True means that the caller must stop. A refusal for an image write ends here, so the mission
    // message does not follow it.
    if (ui::RefuseImageWrite(this, m_Context.queue, caption)) return true;
    // This is the state at the last decoded read, and false before the first one.
    if (!m_Clock.mission_in_progress()) return false;
    ui::prompter().message(this, kMissionInProgressText, caption, QMessageBox::Ok, QMessageBox::Critical);
    return true;
}

void CPageOneDialog::OnSetDateTime() {
    if (refuseWrite("Set Time")) return;
    CSetDateTimeDlg dialog(m_Clock.device_record(), this);
    // Cancel queues nothing. set_clock() only queues the write, so the new time appears with a
    // later read.
    if (ui::prompter().runDialog(dialog) == QDialog::Accepted) m_Clock.set_clock(dialog.Record());
}

void CPageOneDialog::OnSetAlarm() {
    if (refuseWrite("Set Alarm Time")) return;
    CSetAlarmDlg dialog(this);
    if (ui::prompter().runDialog(dialog) == QDialog::Accepted) m_Clock.set_alarm(dialog.Setting());
}
