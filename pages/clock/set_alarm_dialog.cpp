/*
 * Fills a time picker and two lists from the kt43x alarm tables, and turns what they show into an
 * AlarmSetting when OK is clicked. Cancel goes straight to reject, so only OnOK fills the setting
 * and a caller should read it only after the dialog was accepted.
 */
#include "set_alarm_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "resources/pictures.h"
#include "widgets/ctrl_id.h"

CSetAlarmDlg::CSetAlarmDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Alarm Conditions");

    auto* picture = new QLabel(this);
    picture->setPixmap(kt43xBitmap(156));
    picture->setAccessibleName("Alarm clock");

    m_pTime = ui::withCtrlId(new QTimeEdit(QTime(12, 0, 0), this), 1002);
    m_pTime->setDisplayFormat("h:mm:ss AP");
    m_pTime->setAlignment(Qt::AlignRight);
    m_pTime->setAccessibleName("Alarm Time");
    m_pWeekday = ui::withCtrlId(new QComboBox(this), 1021);
    m_pWeekday->setAccessibleName("Alarm Weekday");
    // OnOK stores row numbers, so row n must stay entry n of kAlarmWeekdays; sorting this list or
    // putting a row in front would shift the weekday that is set. The mode list below follows the
    // same rule.
    for (const char* day : kt43x::kAlarmWeekdays) m_pWeekday->addItem(day);
    m_pMode = ui::withCtrlId(new QComboBox(this), 1020);
    m_pMode->setAccessibleName("Alarm Mode");
    for (const kt43x::AlarmMode& mode : kt43x::kAlarmModes) m_pMode->addItem(mode.text);

    auto* ok = ui::withCtrlId(new QPushButton("OK", this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSetAlarmDlg::OnOK);
    auto* cancel = ui::withCtrlId(new QPushButton("Cancel", this), 2);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setHorizontalSpacing(12);
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(m_pTime, 0, 1);
    layout->addWidget(m_pWeekday, 0, 2);
    layout->addWidget(m_pMode, 1, 1, 1, 2);
    layout->addWidget(ok, 0, 3);
    layout->addWidget(cancel, 1, 3);
    layout->setRowStretch(2, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pTime->setFocus();
}

void CSetAlarmDlg::OnOK() {
    const QTime t = m_pTime->time();
    // Hours are in 24-hour form although the picker shows AP: 1:05:09 PM gives 13, 5, 9.
    m_Setting = {t.hour(), t.minute(), t.second(), m_pWeekday->currentIndex(), m_pMode->currentIndex()};
    accept();
}
