// The Date/Time page against kt43x-emu through the real serial transport.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "pages/clock/clock_page.h"
#include "support/emulator_rig.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

namespace kt43x {
namespace {

using namespace clock_ctrl;

// Starts an emulated KT430 with its clock at 13:05:09 and opens the page on it over the serial
// link.
struct EmulatedClock : test::EmulatedPageRig<CPageOneDialog> {
    EmulatedClock()
        : EmulatedPageRig({KT43X_EMU, "--model", "KT430", "--clock", "2001-03-15T13:05:09", "--speed", "1",
                           "--baud", "9600"},
                          RecorderModel::KT430) {}
    QString time() { return ui::findCtrl<QLabel>(page.get(), kTime)->text(); }
    void click(int id) { ui::findCtrl<QPushButton>(page.get(), id)->click(); }
};

TEST(ClockOverSerial, TimeTicksAndTheSettingsReachTheRecorder) {
    EmulatedClock c;
    // Everything after this uses the page, so a rig without one has to stop here.
    ASSERT_NE(c.page, nullptr);
    // Only the minute is compared, since seconds pass while the link comes up. From :09 there are
    // 51 left before the text would change to 1:06.
    ASSERT_TRUE(c.tickUntil([&] { return c.time().startsWith("1:05:"); })) << c.time().toStdString();
    const QString first = c.time();
    // A changed text shows that the page goes on reading, not just that one read worked.
    ASSERT_TRUE(c.tickUntil([&] { return c.time() != first; })) << first.toStdString();

    c.prompter.dialogAnswers = {[](QDialog& d) {
        ui::findCtrl<QDateEdit>(&d, 1001)->setDate(QDate(2003, 7, 4));
        ui::findCtrl<QTimeEdit>(&d, 1002)->setTime(QTime(10, 20, 30));
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    }};
    c.click(kSetDateTime);
    // The clock runs on after it is set to 10:20:30, so any second from 30 to 39 is accepted.
    EXPECT_TRUE(c.tickUntil([&] { return c.time().startsWith("10:20:3"); })) << c.time().toStdString();

    // Once a second: the emulated alarm fires, the lamp flashes and the page clears the flag.
    auto* lamp = ui::findCtrl<CLampCtrl>(c.page.get(), kAlarmLamp);
    EXPECT_FALSE(lamp->IsFlashing());
    // Accepting the alarm dialog unchanged sets its default, once per second, so the alarm fires
    // without a long wait.
    c.prompter.dialogAnswers = {[](QDialog& d) {
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    }};
    c.click(kSetAlarm);
    EXPECT_TRUE(c.tickUntil([&] { return lamp->IsFlashing(); }));
    EXPECT_EQ(ui::findCtrl<QLineEdit>(c.page.get(), kAlarmMode)->text(), "Alarm Once Per Second");
    EXPECT_EQ(c.prompter.unexpected, 0);
}

}  // namespace
}  // namespace kt43x
