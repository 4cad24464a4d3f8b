// The Date/Time page through its controls, against the emulated recorder behind the port.
#include "pages/clock/clock_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "emulated_port.h"
#include "pages/clock/set_alarm_dialog.h"
#include "pages/clock/set_date_time_dialog.h"
#include "support/page_rig.h"
#include "widgets/calendar_ctrl.h"
#include "widgets/clock_static.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

namespace kt43x {
namespace {

using namespace clock_ctrl;
using Frames = std::vector<std::string>;

// 2001-03-15 13:05:09, a Thursday; alarm 12:45:30 on Wednesday, minutes and seconds to match.
DeviceMemoryImage clock_image(std::uint8_t status, std::uint8_t hours = 0x13) {
    // Everything not set below is zero, so a test starts from known registers even where it names
    // none.
    DeviceMemoryImage image{};
    // Packed decimal from address 0 up: seconds, minutes, hours, weekday, day, month, year, then
    // the alarm's seconds, minutes, hours and weekday. Weekdays count from Monday as 1, so 0x04 is
    // Thursday. In the alarm bytes the top bit takes that field out of the match: 0x92 is hour 12
    // and 0x83 is day 3, both left out, while 0x30 and 0x45 have the bit clear and must match.
    const std::uint8_t bytes[] = {0x09, 0x05, hours, 0x04, 0x15, 0x03, 0x01, 0x30, 0x45, 0x92, 0x83};
    std::copy(std::begin(bytes), std::end(bytes), image.begin());
    image[reg::kStatus] = status;
    return image;
}

// Runs the page against an emulated recorder that keeps what is written to it. A click queues
// register writes, the ticks send them into the emulator's memory, and the next read of the
// register page brings them back to the displays. A test can therefore check the same setting as
// frames, as memory and as text.
struct PageRig : test::PageRig<CPageOneDialog, test::EmulatedPort> {
    // Without an image the status register is 0, so no alarm is waiting and no mission bars the
    // settings.
    explicit PageRig(const DeviceMemoryImage& image = clock_image(0x00))
        : test::PageRig<CPageOneDialog, test::EmulatedPort>(image, RecorderModel::KT430) {
        // No tick runs here. The tests of the first tick rely on finding the page before its
        // displays are set up.
        open();
    }
    // The first tick sets up the displays; the next ones read and show the register page.
    void cycle() {
        // Nothing moves unless the page is ticked, so the count must cover the setup tick, writes
        // waiting from a click and the read that shows their effect. The setting tests expect
        // seven writes and the new time on the display within one call.
        for (int i = 0; i < 16; ++i) page->OnTimer();
    }
    // Clears the log first, so that only frames sent during this cycle count. A write that a click
    // had sent at once, without waiting for a tick, would be missing from the result.
    Frames writesAfterCycle() {
        port.frames.clear();
        cycle();
        return port.writes();
    }
    std::string text(int id) { return ctrl<QLabel>(id)->text().toStdString(); }
    // The alarm mode and weekday are line edits, while the two times are labels, hence the
    // separate reader.
    std::string field(int id) { return ctrl<QLineEdit>(id)->text().toStdString(); }
    // Null until the first tick has made the calendar, so a test must tick before it uses the
    // result.
    CCalendarCtrl* calendar() { return page->findChild<CCalendarCtrl*>(); }
    CLampCtrl* lamp() { return ctrl<CLampCtrl>(kAlarmLamp); }
};

TEST(ClockPage, ShowsTheRecorderClockAndAlarm) {
    PageRig rig;
    rig.cycle();
    EXPECT_EQ(rig.text(kTime), "1:05:09 pm");
    // The top bit of the alarm hours 0x92 must not reach the display: 0x12 is left, which is 12 pm
    // and not 0 pm.
    EXPECT_EQ(rig.text(kAlarmTime), "12:45:30 pm");
    // The mode comes from the four top bits together: clear on seconds and minutes, set on hours
    // and weekday.
    EXPECT_EQ(rig.field(kAlarmMode), "Alarm When Min,Sec Match");
    EXPECT_EQ(rig.field(kAlarmWeekday), "Wednesday");
    ASSERT_NE(rig.calendar(), nullptr);
    EXPECT_EQ(rig.calendar()->GetShownDate(), (calendar::Date{2001, 3, 15}));

    // The 24-hour form takes the time display at once; the alarm display keeps the 12-hour form.
    rig.ctrl<QRadioButton>(kTwentyFourHour)->click();
    // No tick has run since the click, so the page must redraw from the registers it already
    // holds.
    EXPECT_EQ(rig.text(kTime), "13:05:09");
    // Another read must keep the chosen form and not fall back to the 12-hour one.
    rig.cycle();
    EXPECT_EQ(rig.text(kTime), "13:05:09");
    EXPECT_EQ(rig.text(kAlarmTime), "12:45:30 pm");
    rig.ctrl<QRadioButton>(kTwelveHour)->click();
    EXPECT_EQ(rig.text(kTime), "1:05:09 pm");
}

TEST(ClockPage, EveryValueTellsWhatItIsAndWhatItShows) {
    PageRig rig;
    rig.cycle();
    // The cycle has to come before this table, because building it already asks the calendar for
    // its text.
    const struct {
        QWidget* widget;
        const char* name;
        QString value;
    } cases[] = {
        {rig.ctrl(kTime), "Device Time", "1:05:09 pm"},
        {rig.ctrl(kAlarmTime), "Alarm Time", "12:45:30 pm"},
        {rig.ctrl(kAlarmMode), "Alarm Mode", "Alarm When Min,Sec Match"},
        {rig.ctrl(kAlarmWeekday), "Alarm Weekday", "Wednesday"},
        {rig.calendar(), "Device Date", rig.calendar()->DateText()},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        EXPECT_EQ(a->text(QAccessible::Value), c.value) << c.name;
    }
    // The table compares the calendar with its own text, which two wrong but equal strings would
    // pass. This ties that text to the device's year.
    EXPECT_TRUE(rig.calendar()->DateText().contains("2001"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rig.lamp())->text(QAccessible::Name), "Alarm");
}

TEST(ClockPage, DamagedHoursShowTheirValueWithoutA12HourForm) {
    // 0x25 reads as hour 25, which has no am or pm. The page is in its 12-hour form here, yet it
    // must show the digits as they came.
    PageRig rig(clock_image(0x00, 0x25));
    rig.cycle();
    EXPECT_EQ(rig.text(kTime), "25:05:09");
}

TEST(ClockPage, FirstTickSetsUpTheDisplaysAndQueuesNothing) {
    PageRig rig;
    EXPECT_EQ(rig.calendar(), nullptr);
    EXPECT_EQ(rig.text(kTime), "");
    rig.page->OnTimer();
    // The setup tick only builds the displays; reading starts with a later tick.
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    EXPECT_TRUE(rig.port.frames.empty());
    EXPECT_EQ(rig.text(kTime), "");  // nothing shown before the first read
    EXPECT_EQ(rig.field(kAlarmMode), "");

    auto* time = rig.ctrl<CClockStatic>(kTime);
    auto* alarm = rig.ctrl<CClockStatic>(kAlarmTime);
    EXPECT_EQ(time->GetTextColour(), QColor(0, 180, 255));
    EXPECT_EQ(time->GetBackgroundColour(), QColor(0, 0, 50));
    EXPECT_EQ(alarm->GetTextColour(), QColor(180, 180, 255));
    EXPECT_EQ(alarm->GetBackgroundColour(), QColor(0, 0, 50));
    EXPECT_TRUE(time->HasEdge());
    EXPECT_TRUE(alarm->HasEdge());
    EXPECT_EQ(time->font().pointSize(), 25);
    EXPECT_EQ(alarm->font().pointSize(), 10);
    // QFontInfo reports the font Qt really resolved, not the one asked for, so this fails if the
    // substitute is not installed with the application.
    EXPECT_EQ(QFontInfo(time->font()).family(), "Comic Neue");  // the stand-in for Comic Sans MS
    ASSERT_NE(rig.calendar(), nullptr);
    // The frame control only marks the place; the calendar made at run time has to cover it
    // exactly.
    EXPECT_EQ(rig.calendar()->geometry(), rig.ctrl(kCalendarFrame)->geometry());
    EXPECT_EQ(rig.lamp()->GetStateColumn(), lamp::kDark);
    EXPECT_EQ(rig.lamp()->GetColourRow(), CLampCtrl::kRed);
    EXPECT_EQ(rig.lamp()->GetShapeOffset(), CLampCtrl::kRound);
}

TEST(ClockPage, ClockAlarmFlashesTheLampAndTheStatusWriteClearsIt) {
    // 0x21 has the alarm flag, bit 0, set along with bit 5, so the test can see whether clearing
    // one leaves the other.
    PageRig rig(clock_image(0x21));
    // The frame is write command 22, address 14, value 20: the status read back with bit 0 taken
    // out, 0x21 becoming 0x20. Exactly one such write is expected, although the page keeps reading
    // during the cycle.
    EXPECT_EQ(rig.writesAfterCycle(), (Frames{"22 14 20"}));
    EXPECT_TRUE(rig.lamp()->IsFlashing());
    EXPECT_EQ(rig.lamp()->GetStateColumn(), lamp::kLit);
    EXPECT_EQ(rig.lamp()->FlashTimer().interval(), 700);
    EXPECT_EQ(rig.port.at(reg::kStatus), 0x20);  // the recorder took it

    // Calls the timer's slot directly, so the test does not wait for real time.
    rig.lamp()->onFlashTimer();  // 700 ms later
    EXPECT_EQ(rig.lamp()->GetStateColumn(), lamp::kDark);
    // This cycle reads status 0x20. With the alarm bit gone there is nothing to clear, and the
    // lamp stops flashing and stays dark.
    EXPECT_TRUE(rig.writesAfterCycle().empty());
    EXPECT_FALSE(rig.lamp()->IsFlashing());
    EXPECT_EQ(rig.lamp()->GetStateColumn(), lamp::kDark);
}

TEST(ClockPage, SetDateTimeWritesTheRecorderClock) {
    PageRig rig;
    rig.cycle();
    // Each entry plays the user for one dialog, in the order the dialogs open, and the result it
    // returns is what the page gets as the dialog's outcome. Control 1001 is the date, 1002 the
    // time, button 1 accepts and button 2 cancels.
    rig.prompter.dialogAnswers = {[](QDialog& d) {
        // It opens at the recorder's time.
        EXPECT_EQ(ui::findCtrl<QDateEdit>(&d, 1001)->date(), QDate(2001, 3, 15));
        EXPECT_EQ(ui::findCtrl<QTimeEdit>(&d, 1002)->time(), QTime(13, 5, 9));
        ui::findCtrl<QDateEdit>(&d, 1001)->setDate(QDate(2003, 7, 4));
        ui::findCtrl<QTimeEdit>(&d, 1002)->setTime(QTime(10, 20, 30));
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    }};
    rig.ctrl<QPushButton>(kSetDateTime)->click();
    EXPECT_EQ(rig.prompter.dialogTitles, (std::vector<QString>{"Set Device Date and Time"}));
    // One write for each clock register, in address order. The weekday is worked out from the date
    // and not entered: 4 July 2003 is a Friday, so address 03 gets 05.
    EXPECT_EQ(rig.writesAfterCycle(),
              (Frames{"22 00 30", "22 01 20", "22 02 10", "22 03 05", "22 04 04", "22 05 07", "22 06 03"}));
    // This text comes from reading the emulator back, so it also shows that the recorder took the
    // writes.
    EXPECT_EQ(rig.text(kTime), "10:20:30 am");
    EXPECT_EQ(rig.calendar()->GetShownDate(), (calendar::Date{2003, 7, 4}));
}

TEST(ClockPage, SetAlarmWritesTheAlarmRegisters) {
    PageRig rig;
    rig.cycle();
    rig.prompter.dialogAnswers = {[](QDialog& d) {
        ui::findCtrl<QTimeEdit>(&d, 1002)->setTime(QTime(7, 5, 9));
        // On a list that cannot be edited, setCurrentText selects a matching entry and otherwise
        // changes nothing, so the text has to be spelled as the list has it.
        ui::findCtrl<QComboBox>(&d, 1021)->setCurrentText("Thr");
        ui::findCtrl<QComboBox>(&d, 1020)->setCurrentText("Alarm When Minutes Match");
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    }};
    rig.ctrl<QPushButton>(kSetAlarm)->click();
    EXPECT_EQ(rig.prompter.dialogTitles, (std::vector<QString>{"Set Alarm Conditions"}));
    // Matching on minutes leaves the top bit clear on the seconds alone: 09 stays 09, while 05, 07
    // and Thursday's 04 become 85, 87 and 84.
    EXPECT_EQ(rig.writesAfterCycle(), (Frames{"22 07 09", "22 08 85", "22 09 87", "22 0A 84"}));
    // Looks into the emulator's memory, past the log, to show that the frames were understood and
    // not just sent.
    EXPECT_EQ((std::array{rig.port.at(0x07), rig.port.at(0x08), rig.port.at(0x09), rig.port.at(0x0A)}),
              (std::array<std::uint8_t, 4>{0x09, 0x85, 0x87, 0x84}));
    EXPECT_EQ(rig.text(kAlarmTime), "7:05:09 am");
    EXPECT_EQ(rig.field(kAlarmMode), "Alarm When Minutes Match");
    EXPECT_EQ(rig.field(kAlarmWeekday), "Thursday");
}

TEST(ClockPage, CancelWritesNothing) {
    PageRig rig;
    rig.cycle();
    // Both dialogs are changed before they are left, one by its cancel button and one by reject(),
    // so an edit that leaked through would show up as a write.
    rig.prompter.dialogAnswers = {[](QDialog& d) {
                                      ui::findCtrl<QDateEdit>(&d, 1001)->setDate(QDate(2003, 7, 4));
                                      ui::findCtrl<QPushButton>(&d, 2)->click();
                                      return d.result();
                                  },
                                  [](QDialog& d) {
                                      ui::findCtrl<QComboBox>(&d, 1021)->setCurrentIndex(3);
                                      d.reject();
                                      return d.result();
                                  }};
    rig.ctrl<QPushButton>(kSetDateTime)->click();
    rig.ctrl<QPushButton>(kSetAlarm)->click();
    // Without this the empty list of writes would also pass if neither dialog had opened.
    EXPECT_EQ(rig.prompter.dialogTitles.size(), 2u);
    EXPECT_TRUE(rig.writesAfterCycle().empty());
}

TEST(ClockPage, SettingsAreRefusedDuringAMission) {
    PageRig rig(clock_image(status::kMissionInProgress));
    rig.cycle();
    rig.ctrl<QPushButton>(kSetDateTime)->click();
    rig.ctrl<QPushButton>(kSetAlarm)->click();
    // Stops here if a message is missing, since the loop indexes both.
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    const char* captions[] = {"Set Time", "Set Alarm Time"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.prompter.messages[i].text, "Mission In Progress!  Action Cannot be Completed.");
        EXPECT_EQ(rig.prompter.messages[i].caption, captions[i]);
        EXPECT_EQ(rig.prompter.messages[i].icon, QMessageBox::Critical);
        EXPECT_EQ(rig.prompter.messages[i].buttons, QMessageBox::Ok);
    }
    // The refusal has to come before the dialog, not after the user has filled it in.
    EXPECT_TRUE(rig.prompter.dialogTitles.empty());
    EXPECT_TRUE(rig.writesAfterCycle().empty());
}

TEST(ClockPage, BeforeTheFirstReadTheClockDialogStartsFromTheHostClock) {
    PageRig rig;
    rig.page->OnTimer();  // set up, nothing read yet
    // A default QDate is null and sorts before any real date, so the first comparison below fails
    // if the dialog never opened.
    QDate shown;
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        shown = ui::findCtrl<QDateEdit>(&d, 1001)->date();
        return int(QDialog::Rejected);
    }};
    // The host's date is taken before and after, so a run across midnight still passes with either
    // day.
    const QDate before = QDate::currentDate();
    rig.ctrl<QPushButton>(kSetDateTime)->click();
    EXPECT_GE(shown, before);
    EXPECT_LE(shown, QDate::currentDate());
}

TEST(ClockPage, ButtonsWorkByKeyboardAndByAccessibleAction) {
    PageRig rig;
    rig.cycle();
    // Neither answer touches its dialog, so the result stays at its initial rejected value and no
    // setting is changed.
    rig.prompter.dialogAnswers = {[](QDialog& d) { return d.result(); },
                                  [](QDialog& d) { return d.result(); }};
    auto* setClock = rig.ctrl<QPushButton>(kSetDateTime);
    setClock->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(setClock, &press);
    // A push button clicks when the space bar is released, so the press alone would open nothing.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(setClock, &release);
    QAccessibleInterface* setAlarm = QAccessible::queryAccessibleInterface(rig.ctrl(kSetAlarm));
    ASSERT_NE(setAlarm->actionInterface(), nullptr);
    EXPECT_EQ(setAlarm->text(QAccessible::Name), "Set Alarm");
    // The click follows from a timer and not within this call, which is why the events are
    // processed below, for five seconds at most.
    setAlarm->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press action clicks the way a mouse does, after the button has shown itself pressed.
    for (QDeadlineTimer guard(5000); rig.prompter.dialogTitles.size() < 2 && !guard.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(rig.prompter.dialogTitles,
              (std::vector<QString>{"Set Device Date and Time", "Set Alarm Conditions"}));

    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(rig.ctrl(kTwentyFourHour));
    form->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(rig.text(kTime), "13:05:09");
}

TEST(ClockPage, InactivePageLeavesTheQueueAlone) {
    PageRig rig;
    rig.cycle();
    rig.page->Deactivate();
    rig.port.frames.clear();
    // Taken after Deactivate, as the queue need not be empty at that point. What counts is that
    // ticking the inactive page neither adds to it nor drains it.
    const std::size_t pending = rig.link.queue.pending_commands();
    rig.cycle();
    EXPECT_TRUE(rig.port.frames.empty());
    EXPECT_EQ(rig.link.queue.pending_commands(), pending);
}

TEST(ClockPage, TheCalendarShowsTheDeviceDateOfAnyYearTheRecorderHolds) {
    const struct {
        std::uint8_t year, month, day;
        // No value means that the calendar must show no date.
        std::optional<calendar::Date> shown;
    } cases[] = {
        {0x26, 0x12, 0x25, calendar::Date{2026, 12, 25}},
        {0x99, 0x12, 0x31, calendar::Date{2099, 12, 31}},
        {0x00, 0x01, 0x01, calendar::Date{2000, 1, 1}},
        {0x26, 0x02, 0x30, std::nullopt},  // a damaged day shows no date
    };
    for (const auto& c : cases) {
        DeviceMemoryImage image = clock_image(0x00);
        image[reg::kClockYear] = c.year;
        image[reg::kClockMonth] = c.month;
        image[reg::kClockDay] = c.day;
        // A new rig for each case, so a date left from the case before cannot pass for this one.
        PageRig rig(image);
        rig.cycle();
        // The message prints the packed bytes as plain integers: year 0x26 appears as 38.
        EXPECT_EQ(rig.calendar()->GetShownDate(), c.shown) << int(c.year) << "-" << int(c.month);
    }
}

TEST(ClockPage, OnAnImageTheSettingsSayItCannotChangeAndWriteNothing) {
    PageRig rig;
    rig.cycle();
    // The route changes after a normal read, so the page still shows a recorder's values and must
    // look at the source at the moment of the click.
    rig.link.transport.route_to(DataSource::Kind::ImageFile);
    rig.ctrl<QPushButton>(kSetDateTime)->click();
    rig.ctrl<QPushButton>(kSetAlarm)->click();
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    const char* captions[] = {"Set Time", "Set Alarm Time"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.prompter.messages[i].text,
                  "A memory image file cannot be changed. Nothing was written.");
        EXPECT_EQ(rig.prompter.messages[i].caption, captions[i]);
    }
    EXPECT_TRUE(rig.prompter.dialogTitles.empty());
    // Back on the serial route, a write left waiting in the queue would reach the port and be
    // seen.
    rig.link.transport.route_to(DataSource::Kind::SerialPort);
    EXPECT_TRUE(rig.writesAfterCycle().empty());
}

}  // namespace
}  // namespace kt43x
