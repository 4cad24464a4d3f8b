// Tab page 5, mission control: the recorder's mission state about once a
// second, and the buttons that start, stop and clear missions and set
// their parameters.
#pragma once

#include <map>

#include "mission_control.h"
#include "pages/common/pages_layer.h"
#include "pages/common/tab_page.h"

class CLampCtrl;
class CLiveTrendCtrl;
class CValueLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPageFiveDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageFiveDialog(PageContext& context, QWidget* parent = nullptr);

    void OnInitDialog() override;  // starts timer 25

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
    bool OnActiveTick() override;
    void RefreshCycle() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showView();
    void showTrend();
    bool confirmStart();
    bool refuseWhileRunning(const char* title);
    bool refuseOnImage(const char* title);

    kt43x::MissionControl m_Mission;
    bool m_bResetRequest = true;
    std::map<int, CLampCtrl*> m_Lamps;
    CValueLabel* m_pStatus = nullptr;
    CValueLabel* m_pSerial = nullptr;
    CValueLabel* m_pLowThreshold = nullptr;
    CValueLabel* m_pHighThreshold = nullptr;
    QLabel* m_pTemperature = nullptr;  // the painted temperature, for screen readers
    CLiveTrendCtrl* m_pTrend = nullptr;
    QLineEdit* m_pSampleRate = nullptr;
    QLineEdit* m_pSampleDelay = nullptr;
    QCheckBox* m_pRollOver = nullptr;
    std::array<QCheckBox*, 4> m_Channels{};
};
