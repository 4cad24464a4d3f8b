// A month sheet: a title band with the month and year, and the days in week
// rows below it (Sunday first), the shown day highlighted. Display only.
// Without a date it can show (none given yet, or a damaged one) the sheet
// stays blank rather than showing a date the recorder does not hold.
#pragma once

#include <QFrame>

#include "calendar_layout.h"

class CCalendarCtrl : public QFrame {
    Q_OBJECT
public:
    explicit CCalendarCtrl(QWidget* parent = nullptr);

    // A date outside 2000-2099, or no day of its month, shows no date.
    void SetDate(int year, int month, int day);
    void Redraw() { repaint(); }

    std::optional<calendar::Date> GetShownDate() const { return m_Shown; }
    // "March 2001", with the month name of the locale; empty without a date.
    QString TitleText() const;
    // The shown date in the locale's long form, as assistive technology reads it, or "No date".
    QString DateText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<calendar::Date> m_Shown;
};
