// A month sheet: a title band with the month and year, and the days in week
// rows below it (Sunday first), the shown day highlighted. Display only.
#pragma once

#include <QFrame>

#include "calendar_layout.h"

class CCalendarCtrl : public QFrame {
    Q_OBJECT
public:
    explicit CCalendarCtrl(QWidget* parent = nullptr);

    // A date outside 1980-2010, or no day of its month, shows 3 January 1980.
    void SetDate(int year, int month, int day);
    void Redraw() { repaint(); }

    calendar::Date GetShownDate() const { return m_Shown; }
    // "March 2001", with the month name of the locale.
    QString TitleText() const;
    // The shown date in the locale's long form, as assistive technology reads it.
    QString DateText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    calendar::Date m_Shown = calendar::kStartDate;
};
