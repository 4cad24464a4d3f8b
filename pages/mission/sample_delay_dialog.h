// "Set the Sample Delay" (dialog 176): the date and time of the first sample,
// picked on the calendar, turned into minutes from the recorder's own clock.
#pragma once

#include <QDialog>
#include <cstdint>

#include "link/device_memory.h"
#include "pages/common/pages_layer.h"

class QDateEdit;
class QLineEdit;
class QTimeEdit;

class CSampleDelayDlg : public QDialog {
    Q_OBJECT
public:
    CSampleDelayDlg(const kt43x::DeviceDateTime& deviceClock, std::int32_t delay, QWidget* parent = nullptr);

    std::int32_t Delay() const { return m_nDelay; }

    void OnOK();

private:
    void OnPickerChanged();

    kt43x::DeviceDateTime m_DeviceClock;
    std::int32_t m_nDelay;
    QDateEdit* m_pDate = nullptr;
    QTimeEdit* m_pTime = nullptr;
    QLineEdit* m_pDelay = nullptr;
};
