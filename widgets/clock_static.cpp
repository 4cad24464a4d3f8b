/*
 * Keeps a time of day that reaches the label only when Show formats it.
 */
#include "clock_static.h"

#include "clock_text.h"

void CClockStatic::SetTime(int hour, int minute, int second) {
    m_nHour = hour;
    m_nMinute = minute;
    m_nSecond = second;
}

void CClockStatic::Show() {
    SetText(QString::fromStdString(clock_text::ClockText(m_nHour, m_nMinute, m_nSecond, m_bTwentyFourHour)));
}
