// Tab page 6: an older form of the thresholds and alarms of the mission
// control page, made with the other pages but never shown.
#pragma once

#include <QTimer>
#include <cstdint>

#include "app/page_host.h"
#include "link/link.h"

class CLampCtrl;
class QLineEdit;

class CPageSixDialog : public CTabPageDialog {
    Q_OBJECT
public:
    explicit CPageSixDialog(kt43x::Link& link, QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnTimer();
    QTimer& timer() { return m_Timer; }

    void OnSetThreshold(bool high);
    void OnClearLowAlarm() { m_bClearLowAlarm = true; }
    void OnClearHighAlarm() { m_bClearHighAlarm = true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Refresh();
    QString TemperatureText() const;
    QString TemperatureDescription() const;

    kt43x::Link& m_Link;
    QTimer m_Timer;
    QLineEdit* m_pLowThreshold = nullptr;
    QLineEdit* m_pHighThreshold = nullptr;
    CLampCtrl* m_pLowAlarm = nullptr;
    CLampCtrl* m_pHighAlarm = nullptr;

    std::int32_t m_nRefresh = kt43x::kCompletionIdle;
    kt43x::MemoryPage m_Registers{};
    std::uint8_t m_nRegisterPage = kt43x::page::kRegisters;
    bool m_bMissionRunning = false;
    bool m_bClearLowAlarm = false, m_bClearHighAlarm = false;

    // Each queued write reads its argument when it runs: one byte per write.
    std::uint8_t m_nLowAddress = kt43x::reg::kLowThreshold, m_nHighAddress = kt43x::reg::kHighThreshold;
    std::uint8_t m_nLowCode = 0, m_nHighCode = 0;
    std::uint8_t m_nLowAlarmStatus = 0, m_nHighAlarmStatus = 0;
};
