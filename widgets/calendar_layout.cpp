/*
 * Works out a month sheet in whole pixels. ShownDate turns away dates that cannot be shown; Layout
 * places the title and then each day by its DayCell. Except for ShownDate the functions do not
 * check the month, so they need a valid one.
 */
#include "calendar_layout.h"

#include <chrono>

namespace calendar {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> ShownDate(int year, int month, int day) {
    // The month is tested before DaysInMonth is called, which keeps its table index in range.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    return Date{year, month, day};
}

int Weekday(const Date& date) {
    using namespace std::chrono;
    const sys_days d{std::chrono::year(date.year) / date.month / date.day};
    return static_cast<int>(weekday(d).c_encoding());
}

Cell DayCell(const Date& shown, int day) {
    // March 2001 begins on a Thursday (4), so the 15th has offset 4 + 15 - 1 = 18: row 2, column
    // 4. The largest offset, 6 + 31 - 1 = 36, falls in row 5, so six rows are enough.
    const int offset = Weekday({shown.year, shown.month, 1}) + day - 1;
    return {offset / kColumns, offset % kColumns};
}

Sheet Layout(const Date& shown, const Rect& inner) {
    Sheet sheet;
    const int titleHeight = (inner.bottom - inner.top) / 4;
    sheet.title = {inner.left, inner.top, inner.right, inner.top + titleHeight};
    const int gridTop = sheet.title.bottom;
    // Division drops the rest: 200 pixels give columns of 28 and leave 4 unused at the right.
    const int width = (inner.right - inner.left) / kColumns;
    const int height = (inner.bottom - gridTop) / kRows;
    sheet.days = DaysInMonth(shown.year, shown.month);
    for (int day = 1; day <= sheet.days; ++day) {
        const Cell c = DayCell(shown, day);
        const int left = inner.left + c.column * width, top = gridTop + c.row * height;
        sheet.cells[day - 1] = {left, top, left + width, top + height};
    }
    return sheet;
}

}  // namespace calendar
