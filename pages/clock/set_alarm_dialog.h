// "Set Alarm Conditions" (dialog 148): an alarm time of day, a weekday and
// one of the five alarm modes. It always opens at 12:00:00, "Sun" and
// "Alarm Once Per Second", whatever alarm the recorder holds.
#pragma once

#include <QDialog>

#include "clock_control.h"
#include "pages/common/pages_layer.h"

class QComboBox;
class QTimeEdit;

class CSetAlarmDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetAlarmDlg(QWidget* parent = nullptr);

    const kt43x::AlarmSetting& Setting() const { return m_Setting; }  // the result after OK

    void OnOK();

private:
    kt43x::AlarmSetting m_Setting;
    QTimeEdit* m_pTime = nullptr;
    QComboBox* m_pWeekday = nullptr;
    QComboBox* m_pMode = nullptr;
};
