// Tab pages 2 (KT430) and 11 (KT431), the threshold alarm log: while shown
// they read the log again and again and list each threshold's alarms with
// their time and duration. Both save "AlarmStamp.txt" and the threshold
// alarm report as PDF; the KT430 page also paints its two thresholds and
// prints the report.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "alarm_log_controls.h"
#include "mission/alarm_log_document.h"
#include "pages/common/pages_layer.h"
#include "pages/common/save_and_print.h"
#include "pages/common/tab_page.h"

class CValueLabel;
class QTreeWidget;

class CAlarmLogPage : public CTabPageDialog {
    Q_OBJECT
public:
    void OnInitDialog() override;

    void OnSave();
    void OnPrint();
    void OnSavePdf();

    QTreeWidget* List(int index) const { return m_Lists[index]; }
    const kt43x::AlarmLogDocument& Document() const { return m_Document; }

protected:
    CAlarmLogPage(PageContext& context, int dialogId, int pageNumber, kt43x::RecorderModel model);
    bool OnActiveTick() override;
    void RefreshCycle() override;

private:
    void buildKT430();
    void buildKT431();
    QTreeWidget* makeList(int index, const QString& name, const QRect& where);
    void showRead();

    const kt43x::RecorderModel m_Model;
    kt43x::AlarmLogDocument m_Document;
    bool m_bRefresh = false;
    bool m_bSave = false;
    QString m_strSavePath;
    ui::SaveAndPrint m_Files;

    std::array<QTreeWidget*, 4> m_Lists{};
    // KT430: the high threshold in F and C, then the low one.
    std::array<CValueLabel*, 4> m_Painted{};
};

// CPageTwoDialog, dialog 130: the KT430 page.
class CPageTwoDialog : public CAlarmLogPage {
    Q_OBJECT
public:
    explicit CPageTwoDialog(PageContext& context);
};

// CPageElevenDialog, dialog 191: the KT431 page, with the ADC lists; no print button.
class CPageElevenDialog : public CAlarmLogPage {
    Q_OBJECT
public:
    explicit CPageElevenDialog(PageContext& context);
};
