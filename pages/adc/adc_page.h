// Tab page 10 (KT431 only), ADC thresholds: the three channel readings in
// large type, the six thresholds and alarm lamps, and the buttons that edit
// the thresholds and clear the alarms. It polls while shown and, with no
// mission running, has the recorder take new readings after each poll.
#pragma once

#include <array>

#include "adc_thresholds.h"
#include "pages/common/pages_layer.h"
#include "pages/common/tab_page.h"

class CLampCtrl;
class CValueLabel;
class QLineEdit;
class QPushButton;

class CPageTenDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageTenDialog(PageContext& context, QWidget* parent = nullptr);

    void OnInitDialog() override;  // starts timer 30
    void Deactivate() override;

    void OnEditThresholds();
    void OnClearAlarms();

    kt43x::AdcThresholds& Thresholds() { return m_Adc; }

signals:
    // "Button1": the application opens its output window and writes a test line.
    void OutputWindowTest();

protected:
    bool OnActiveTick() override;
    void RefreshCycle() override;

private:
    void buildControls();
    void showView();
    bool refuseWhileRunning(const char* caption);

    kt43x::AdcThresholds m_Adc;
    bool m_bFirstTick = true;
    std::array<CValueLabel*, 3> m_Readings{};
    std::array<QLineEdit*, 6> m_Thresholds{};
    std::array<CLampCtrl*, 6> m_Lamps{};
    QPushButton* m_pEditThresholds = nullptr;
};
