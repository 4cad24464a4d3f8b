// "Set Device Date and Time" (dialog 160): a date and a time of day for the
// recorder's clock, handed back as a calendar record.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

#include "link/command.h"
#include "pages/common/pages_layer.h"

class QDateEdit;
class QTimeEdit;

class CSetDateTimeDlg : public QDialog {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    // A start the pickers cannot show (the all-zero record before the first
    // read, or a damaged clock) starts them from the host's date and time.
    explicit CSetDateTimeDlg(
        const kt43x::CalendarRecord& start, QWidget* parent = nullptr,
        Now now = [] { return QDateTime::currentDateTime(); });

    const kt43x::CalendarRecord& Record() const { return m_Record; }  // the result after OK

    void OnSetToSystemTime();
    void OnOK();

private:
    kt43x::CalendarRecord m_Record;
    Now m_Now;
    QDateEdit* m_pDate = nullptr;
    QTimeEdit* m_pTime = nullptr;
};
