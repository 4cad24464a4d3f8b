// The date/time and alarm dialogs on their own, as a user fills them in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimeEdit>

#include "pages/clock/set_alarm_dialog.h"
#include "pages/clock/set_date_time_dialog.h"
#include "widgets/ctrl_id.h"

namespace kt43x {
namespace {

// A Saturday, with milliseconds: what "Set To System Time" reads from the host.
const QDateTime kHostNow(QDate(2024, 2, 29), QTime(23, 58, 7, 654));
// Gives the dialog a fixed clock in place of the real one, so the results don't depend on when the
// test runs.
CSetDateTimeDlg::Now hostNow() {
    return [] { return kHostNow; };
}

QDateEdit* datePicker(QDialog& d) { return ui::findCtrl<QDateEdit>(&d, 1001); }
QTimeEdit* timePicker(QDialog& d) { return ui::findCtrl<QTimeEdit>(&d, 1002); }
void click(QDialog& d, int id) { ui::findCtrl<QPushButton>(&d, id)->click(); }

// Turns a record into an array so that one comparison covers all eight fields. The weekday comes
// before the day, as in the initializers of CalendarRecord here.
std::array<int, 8> fields(const CalendarRecord& r) {
    return {r.year, r.month, r.day_of_week, r.day, r.hour, r.minute, r.second, r.milliseconds};
}

const CalendarRecord kThursday{2001, 3, 4, 15, 13, 5, 9, 0};

// The new date falls on a Sunday, so the weekday must go from 4 to 0. It is worked out from the
// picked date, with Sunday as 0 where Qt's own dayOfWeek() gives 7.
TEST(SetDateTimeDialog, OpensAtTheRecordAndChangingTheDateKeepsTheTime) {
    CSetDateTimeDlg dialog(kThursday, nullptr, hostNow());
    EXPECT_EQ(dialog.windowTitle(), "Set Device Date and Time");
    EXPECT_EQ(datePicker(dialog)->date(), QDate(2001, 3, 15));
    EXPECT_EQ(timePicker(dialog)->time(), QTime(13, 5, 9));
    datePicker(dialog)->setDate(QDate(2001, 3, 18));
    click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fields(dialog.Record()), (std::array<int, 8>{2001, 3, 0, 18, 13, 5, 9, 0}));  // a Sunday
}

TEST(SetDateTimeDialog, SetToSystemTimeTakesTheHostClockWithItsWeekdayAndMilliseconds) {
    CSetDateTimeDlg dialog(kThursday, nullptr, hostNow());
    click(dialog, 1003);
    // A result of 0 is what a QDialog starts with, so button 1003 has filled the pickers without
    // accepting the dialog.
    EXPECT_EQ(dialog.result(), 0);  // still open
    click(dialog, 1);
    // The weekday must be that of the host's date, a Thursday and so 4, and the 654 milliseconds
    // must survive although the recorder's registers have no place for them.
    EXPECT_EQ(fields(dialog.Record()), (std::array<int, 8>{2024, 2, 4, 29, 23, 58, 7, 654}));
}

TEST(SetDateTimeDialog, AStartThePickersCannotShowStartsThemFromTheHostClock) {
    // A date that can't be shown also discards the time: the second and third starts hold a valid
    // 10:00, yet both pickers take the host clock. A bad hour costs only the time, so the fourth
    // start keeps its date.
    const CalendarRecord starts[] = {
        {},                             // before the first read
        {2001, 13, 0, 1, 10, 0, 0, 0},  // a damaged month
        {2001, 4, 0, 31, 10, 0, 0, 0},  // 31 April
        {2001, 3, 4, 15, 25, 0, 0, 0},  // a damaged hour: the date shows, the time cannot
    };
    for (const CalendarRecord& start : starts) {
        CSetDateTimeDlg dialog(start, nullptr, hostNow());
        // Month 3 occurs only in the fourth start, the one with a valid date.
        const bool dateShows = start.month == 3;
        EXPECT_EQ(datePicker(dialog)->date(), dateShows ? QDate(2001, 3, 15) : kHostNow.date())
            << start.month;
        // QTime::toString() leaves out milliseconds by default, so the comparison stops at whole
        // seconds.
        EXPECT_EQ(timePicker(dialog)->time().toString(), kHostNow.time().toString()) << start.month;
    }
}

TEST(SetDateTimeDialog, DatesStayInTheYearsTheRecorderKeeps) {
    CSetDateTimeDlg dialog(kThursday, nullptr, hostNow());
    // A date outside the range moves to the nearest end instead of being refused. The limits are
    // the hundred years that a two-digit year register can hold.
    datePicker(dialog)->setDate(QDate(1999, 12, 31));
    EXPECT_EQ(datePicker(dialog)->date(), QDate(2000, 1, 1));
    datePicker(dialog)->setDate(QDate(2100, 1, 1));
    EXPECT_EQ(datePicker(dialog)->date(), QDate(2099, 12, 31));
}

TEST(SetDateTimeDialog, CancelAndEscapeLeaveTheRecordAsItCame) {
    // Each way out gets a fresh dialog with a changed date, so a record that followed the picker
    // would show up in either pass.
    for (const bool escape : {false, true}) {
        CSetDateTimeDlg dialog(kThursday, nullptr, hostNow());
        datePicker(dialog)->setDate(QDate(2005, 5, 5));
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent() delivers the key directly and returns when it has been handled, so no
            // focus or event loop is needed.
            QApplication::sendEvent(&dialog, &key);
        } else {
            click(dialog, 2);
        }
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(fields(dialog.Record()), fields(kThursday));
    }
}

// The dialog takes no starting record, so it can't show the alarm now set in the recorder.
// Accepting it untouched must give 12:00:00, weekday 0 and mode 0.
TEST(SetAlarmDialog, AlwaysOpensAtNoonSundayOncePerSecond) {
    CSetAlarmDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Set Alarm Conditions");
    EXPECT_EQ(timePicker(dialog)->time(), QTime(12, 0, 0));
    auto* weekday = ui::findCtrl<QComboBox>(&dialog, 1021);
    auto* mode = ui::findCtrl<QComboBox>(&dialog, 1020);
    EXPECT_EQ(weekday->currentText(), "Sun");
    EXPECT_EQ(mode->currentText(), "Alarm Once Per Second");
    QStringList days, modes;
    // The order of the entries matters as much as their text, because the position in each box
    // becomes the weekday or mode number of the setting.
    for (int i = 0; i < weekday->count(); ++i) days << weekday->itemText(i);
    for (int i = 0; i < mode->count(); ++i) modes << mode->itemText(i);
    EXPECT_EQ(days, (QStringList{"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"}));
    EXPECT_EQ(modes,
              (QStringList{"Alarm Once Per Second", "Alarm When Minutes Match", "Alarm When Min,Sec Match",
                           "Alarm When Hrs,Min,Sec Match", "Alarm When Days,Hrs,Min,Sec Match"}));
    click(dialog, 1);
    const AlarmSetting s = dialog.Setting();
    EXPECT_EQ((std::array{s.hour, s.minute, s.second, s.weekday, s.mode}), (std::array{12, 0, 0, 0, 0}));
}

TEST(SetAlarmDialog, TakesTheChoicesMadeByKeyboard) {
    CSetAlarmDlg dialog;
    timePicker(dialog)->setTime(QTime(7, 5, 9));
    auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    auto* weekday = ui::findCtrl<QComboBox>(&dialog, 1021);
    // Each press moves one entry down, so four from "Sun" reach "Thr", weekday 4. One press in the
    // other box selects mode 1.
    for (int i = 0; i < 4; ++i) press(weekday, Qt::Key_Down);
    press(ui::findCtrl<QComboBox>(&dialog, 1020), Qt::Key_Down);
    click(dialog, 1);
    const AlarmSetting s = dialog.Setting();
    EXPECT_EQ((std::array{s.hour, s.minute, s.second, s.weekday, s.mode}), (std::array{7, 5, 9, 4, 1}));
    // Ties the dialog to the register bytes: mode 1 leaves the seconds 0x09 plain and adds 0x80 to
    // minutes, hours and weekday.
    EXPECT_EQ(alarm_write_bytes(s), (std::array<std::uint8_t, 4>{0x09, 0x85, 0x87, 0x84}));
}

}  // namespace
}  // namespace kt43x
