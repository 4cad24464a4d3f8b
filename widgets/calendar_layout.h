// Where the calendar puts the days of its month sheet, and which date it
// shows for the one it is given; no Qt.
#pragma once

#include <array>
#include <optional>

namespace calendar {

struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const Date&) const = default;
};

// The years the recorder's two-digit year register holds.
inline constexpr int kFirstYear = 2000, kLastYear = 2099;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1-12
// The date as given, or none for a year outside the window or a day its month does not have.
std::optional<Date> ShownDate(int year, int month, int day);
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
