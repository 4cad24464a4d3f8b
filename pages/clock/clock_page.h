// Tab page 1, Date/Time: the recorder's clock and its alarm, read over and
// over while the page is shown, and the buttons that set them.
#pragma once

#include "clock_control.h"
#include "pages/common/pages_layer.h"
#include "pages/common/tab_page.h"

class CCalendarCtrl;
class CClockStatic;
class CLampCtrl;
class QLineEdit;
class QRadioButton;

class CPageOneDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageOneDialog(PageContext& context, QWidget* parent = nullptr);

    void OnInitDialog() override;  // starts timer 27

    void OnSetDateTime();
    void OnSetAlarm();
    void OnHourFormat();

protected:
    bool OnActiveTick() override;
    void RefreshCycle() override;

private:
    void buildControls();
    void setUpDisplays();
    void showView();
    void showTime();
    // Says why a setting cannot be written (an image, a mission) and returns true.
    bool refuseWrite(const char* caption);

    kt43x::ClockControl m_Clock;
    bool m_bSetupPending = true;
    CClockStatic* m_pTime = nullptr;
    CClockStatic* m_pAlarmTime = nullptr;
    CCalendarCtrl* m_pCalendar = nullptr;  // made by the first-tick setup
    QLineEdit* m_pAlarmMode = nullptr;
    QLineEdit* m_pAlarmWeekday = nullptr;
    CLampCtrl* m_pLamp = nullptr;
    QRadioButton* m_pTwentyFourHour = nullptr;
};
