// Tab page 6: an older form of the thresholds and alarms of the mission
// control page, made with the other pages but never shown.
#pragma once

#include <cstdint>

#include "link/link_requests.h"
#include "pages/common/pages_layer.h"
#include "pages/common/tab_page.h"

class CLampCtrl;
class QLineEdit;

class CPageSixDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageSixDialog(PageContext& context, QWidget* parent = nullptr);

    void OnInitDialog() override;

    void OnSetThreshold(bool high);
    void OnClearLowAlarm();
    void OnClearHighAlarm();

protected:
    void RefreshCycle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();
    QString TemperatureText() const;
    QString TemperatureDescription() const;

    QLineEdit* m_pLowThreshold = nullptr;
    QLineEdit* m_pHighThreshold = nullptr;
    CLampCtrl* m_pLowAlarm = nullptr;
    CLampCtrl* m_pHighAlarm = nullptr;

    kt43x::PageRead m_Registers{kt43x::page::kRegisters, kt43x::page::kRegisters};
    bool m_bMissionRunning = false;
    bool m_bClearLowAlarm = false, m_bClearHighAlarm = false;
};
