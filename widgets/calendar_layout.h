// Where the calendar puts the days of its month sheet, and which date it
// shows for the one it is given; no Qt.
#pragma once

#include <array>

namespace calendar {

struct Date {
    int year = 1980;
    int month = 1;
    int day = 1;
    bool operator==(const Date&) const = default;
};

// The sheet starts on this date, and falls back to kFallbackDate for a date
// outside its window of 1980-2010 or one that is no day of its month.
inline constexpr Date kStartDate{1980, 1, 1};
inline constexpr Date kFallbackDate{1980, 1, 3};
inline constexpr int kFirstYear = 1980, kLastYear = 2010;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1-12
Date ShownDate(int year, int month, int day);
int Weekday(const Date& date);  // 0 = Sunday

inline constexpr int kColumns = 7, kRows = 6;

// Windows-style rectangle: right and bottom lie just outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Cell {
    int row = 0;
    int column = 0;  // 0 = Sunday
    bool operator==(const Cell&) const = default;
};

// The week row and weekday column of a day of the shown month; the first row holds the 1st.
Cell DayCell(const Date& shown, int day);

struct Sheet {
    Rect title;                    // the top quarter
    int days = 0;                  // days of the shown month
    std::array<Rect, 31> cells{};  // cells[d - 1] is day d
};

// The sheet laid out in the rectangle inside the frames.
Sheet Layout(const Date& shown, const Rect& inner);

}  // namespace calendar
