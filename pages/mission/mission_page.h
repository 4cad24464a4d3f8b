// Tab page 5, mission control: the recorder's mission state about once a
// second, and the buttons that start, stop and clear missions and set
// their parameters.
#pragma once

#include <QTimer>
#include <map>

#include "app/page_host.h"
#include "mission_control.h"

class CLampCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPageFiveDialog : public CTabPageDialog {
    Q_OBJECT
public:
    CPageFiveDialog(kt43x::Link& link, QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnTimer();  // timer 25

    void OnStartNow();
    void OnExternalStart();
    void OnStopMission();
    void OnClearMemory();
    void OnRollOver();
    void OnSampleRateEdited();
    void OnSampleDelayEdited();
    void OnSetSampleDelay();
    void OnSetThreshold(bool high);
    void OnChannel(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showView();
    bool confirmStart();
    bool refuseWhileRunning(const char* title);

    kt43x::Link& m_Link;
    kt43x::MissionControl m_Mission;
    QTimer m_Timer;
    bool m_bResetRequest = true;
    std::map<int, CLampCtrl*> m_Lamps;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pTemperature = nullptr;  // the painted temperature, for screen readers
    QLineEdit* m_pSampleRate = nullptr;
    QLineEdit* m_pSampleDelay = nullptr;
    QCheckBox* m_pRollOver = nullptr;
    std::array<QCheckBox*, 4> m_Channels{};
};
