// The month sheet: where its days go, which date it shows, and what it paints.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QImage>
#include <QLocale>

#include "widgets/calendar_ctrl.h"
#include "widgets/calendar_layout.h"

namespace {

using calendar::Cell;
using calendar::Date;

// Cells are {row, column}, both from zero, with Sunday as column 0. March 2001 starts on a
// Thursday, column 4, so day 31 is 4 + 30 = 34 places on: row 34 / 7 = 4, column 34 % 7 = 6.
TEST(CalendarLayout, DaysTakeTheirWeekdayColumnAndANewRowAfterEachSaturday) {
    const struct {
        Date shown;
        int day;
        Cell cell;
    } cases[] = {
        {{2001, 3, 15}, 1, {0, 4}},  // the 1st is a Thursday
        {{2001, 3, 15}, 3, {0, 6}},  {{2001, 3, 15}, 4, {1, 0}},
        {{2001, 3, 15}, 31, {4, 6}}, {{2001, 12, 1}, 1, {0, 6}},  // a Saturday the 1st, 31 days: all six rows
        {{2001, 12, 1}, 2, {1, 0}},  {{2001, 12, 1}, 31, {5, 1}},
        {{2000, 2, 1}, 29, {4, 2}},   // 2000-02-01 a Tuesday
        {{2099, 12, 31}, 1, {0, 2}},  // the last month of the window starts on a Tuesday
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendar::DayCell(c.shown, c.day), c.cell)
            << c.shown.year << "-" << c.shown.month << " " << c.day;
}

// Years divisible by 100 are leap years only if 400 divides them too: 2000 has a 29th of February,
// 1900 and 2100 do not.
TEST(CalendarLayout, MonthLengthsWithTheLeapYearRule) {
    const struct {
        int year, month, days;
    } cases[] = {{2000, 2, 29}, {2100, 2, 28}, {2004, 2, 29}, {2001, 2, 28},
                 {1900, 2, 28}, {2001, 1, 31}, {2001, 4, 30}, {2001, 12, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(calendar::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CalendarLayout, TheWindowIsTheRecordersYearsAndOtherDatesShowNone) {
    const struct {
        int year, month, day;
        // Empty when the date must be refused, either for a year outside 2000 to 2099 or for a
        // month or day that does not exist.
        std::optional<Date> shown;
    } cases[] = {
        {2001, 3, 15, Date{2001, 3, 15}},   {2000, 1, 1, Date{2000, 1, 1}},
        {2099, 12, 31, Date{2099, 12, 31}}, {2026, 12, 25, Date{2026, 12, 25}},
        {2011, 1, 1, Date{2011, 1, 1}},     {2000, 2, 29, Date{2000, 2, 29}},
        {1999, 12, 31, std::nullopt},       {2100, 1, 1, std::nullopt},
        {1980, 1, 3, std::nullopt},         {2165, 5, 5, std::nullopt},  // a year byte of 0xFF
        {2001, 0, 1, std::nullopt},         {2001, 13, 1, std::nullopt},
        {2001, 4, 31, std::nullopt},        {2001, 2, 29, std::nullopt},
        {2001, 3, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calendar::ShownDate(c.year, c.month, c.day), c.shown)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(CalendarLayout, TitleTakesTheTopQuarterAndTheGridSevenBySix) {
    // Rectangles are left, top, right, bottom, and neighbours share an edge. The sheet is 700 by
    // 400: the title takes 100 of the height, leaving columns of 700 / 7 = 100 and rows of 300 / 6
    // = 50. Day 1 in column 4 thus starts at 2 + 4 * 100 = 402. Cells are indexed by day minus
    // one.
    const calendar::Sheet sheet = calendar::Layout({2001, 3, 15}, {2, 2, 702, 402});
    EXPECT_EQ(sheet.title, (calendar::Rect{2, 2, 702, 102}));
    EXPECT_EQ(sheet.days, 31);
    EXPECT_EQ(sheet.cells[0], (calendar::Rect{402, 102, 502, 152}));   // Thursday of the first row
    EXPECT_EQ(sheet.cells[30], (calendar::Rect{602, 302, 702, 352}));  // Saturday of the fifth row
}

struct CalendarWidget : ::testing::Test {
    CCalendarCtrl calendar;
    void SetUp() override {
        // The widget member is already constructed here, so the expected English texts rely on it
        // reading the default locale later, when it forms them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        calendar.resize(300, 250);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(CalendarWidget, ShowsNoDateBeforeOneAndForADateItCannotShow) {
    // Run once before any date and again after a refused one. A failing ASSERT leaves only this
    // lambda, which must return void for that, and the test goes on.
    const auto blank = [this] {
        EXPECT_EQ(calendar.GetShownDate(), std::nullopt);
        EXPECT_EQ(calendar.TitleText(), "");
        EXPECT_EQ(calendar.DateText(), "No date");
        // No day is highlighted anywhere on the sheet.
        const QImage image = calendar.grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_NE(image.pixelColor(x, y), QColor(150, 255, 150)) << x << "," << y;
    };
    blank();
    calendar.SetDate(2001, 3, 15);
    EXPECT_EQ(calendar.GetShownDate(), (Date{2001, 3, 15}));
    // February 30 does not exist. The sheet must drop March 15 rather than keep showing it.
    calendar.SetDate(2001, 2, 30);
    blank();
}

TEST_F(CalendarWidget, DrawsInTheStandInForTheInterfaceFace) {
    EXPECT_EQ(calendar.font().family(), "MS Sans Serif");
    // font() gives the family asked for, while QFontInfo gives the one the system actually
    // matched, so this line depends on the installed fonts and their substitution.
    EXPECT_EQ(QFontInfo(calendar.font()).family(), "Liberation Sans");
}

TEST_F(CalendarWidget, MonthNamesFollowTheLocale) {
    // Changed after the widget was built but before SetDate, so a month name cached at
    // construction would fail here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    calendar.SetDate(2001, 3, 15);
    EXPECT_EQ(calendar.TitleText(), QString::fromUtf8("März 2001"));
}

TEST_F(CalendarWidget, TellsAssistiveTechnologyTheShownDate) {
    calendar.setAccessibleName("Device Date");
    calendar.SetDate(2001, 3, 15);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&calendar);
    ASSERT_NE(a, nullptr);
    // The date goes into the accessible value, so the name given by the owner stays as it was.
    EXPECT_EQ(a->text(QAccessible::Name), "Device Date");
    EXPECT_EQ(a->text(QAccessible::Value), "Thursday, March 15, 2001");
}

TEST_F(CalendarWidget, PaintsTheShownDayGreenAndTheTitleBandInTheCaptionColour) {
    calendar.SetDate(2001, 3, 15);
    const QImage image = calendar.grab().toImage();
    const QRect inner = calendar.contentsRect().adjusted(1, 1, -1, -1);
    // Repeats the widget's own geometry, one pixel inside its contents. QRect's right() and
    // bottom() are the last pixels inside, so 1 is added to get the outer edges that Layout takes.
    // If the widget's margins change, this must follow.
    const calendar::Sheet sheet =
        calendar::Layout({2001, 3, 15}, {inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1});
    const calendar::Rect day15 = sheet.cells[14];
    // A corner of the cell, away from the number.
    EXPECT_EQ(image.pixelColor(day15.left + 2, day15.top + 2), QColor(150, 255, 150));
    const calendar::Rect day16 = sheet.cells[15];
    EXPECT_EQ(image.pixelColor(day16.left + 2, day16.top + 2), QColor(231, 231, 214));
    // Names the Active group outright, so the expected colour does not depend on whether the
    // window has the focus.
    EXPECT_EQ(image.pixelColor(sheet.title.left + 3, sheet.title.top + 3),
              calendar.palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(CalendarWidget, ShowsADeviceDateOfTheRecordersCentury) {
    const struct {
        int year, month, day;
        const char* title;
        const char* date;
    } cases[] = {
        {2026, 12, 25, "December 2026", "Friday, December 25, 2026"},
        {2000, 1, 1, "January 2000", "Saturday, January 1, 2000"},
        {2099, 12, 31, "December 2099", "Thursday, December 31, 2099"},
        {2011, 1, 1, "January 2011", "Saturday, January 1, 2011"},
    };
    // The same widget serves all cases, so each date must fully replace the one before.
    for (const auto& c : cases) {
        calendar.SetDate(c.year, c.month, c.day);
        EXPECT_EQ(calendar.GetShownDate(), (Date{c.year, c.month, c.day}));
        EXPECT_EQ(calendar.TitleText(), c.title);
        EXPECT_EQ(calendar.DateText(), c.date);
    }
    calendar.SetDate(2026, 12, 25);
    const QImage image = calendar.grab().toImage();
    const QRect inner = calendar.contentsRect().adjusted(1, 1, -1, -1);
    const calendar::Sheet sheet =
        calendar::Layout({2026, 12, 25}, {inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1});
    // December 2026 starts on a Tuesday, column 2, so day 25 is at 2 + 24 = 26: row 3, column 5.
    EXPECT_EQ(calendar::DayCell({2026, 12, 25}, 25), (calendar::Cell{3, 5}));  // the fourth Friday
    EXPECT_EQ(image.pixelColor(sheet.cells[24].left + 2, sheet.cells[24].top + 2), QColor(150, 255, 150));
}

}  // namespace
