// A coloured static that shows a time of day in the 12-hour form with am or
// pm, or in the 24-hour form. It shows nothing until it is first given a time.
#pragma once

#include "color_static.h"

class CClockStatic : public CColorStatic {
    Q_OBJECT
public:
    using CColorStatic::CColorStatic;

    void SetTwentyFourHour(bool on) { m_bTwentyFourHour = on; }
    bool IsTwentyFourHour() const { return m_bTwentyFourHour; }
    // Only the time of day counts.
    void SetTime(int hour, int minute, int second);
    // Formats the time and shows it.
    void Show();

private:
    bool m_bTwentyFourHour = false;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
};
