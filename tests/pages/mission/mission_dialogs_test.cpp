// The threshold and sample delay dialogs driven through their controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include "pages/mission/sample_delay_dialog.h"
#include "pages/mission/threshold_dialog.h"
#include "support/dialog_ctrl.h"
#include "support/dialog_keys.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"

namespace kt43x {
namespace {

using test::ctrl;

// Drives the two dialogs as a user would, finding controls by number, typing, picking and pressing
// buttons, and then checks the result code, the value handed back and the messages raised. Each
// test or table row builds its own prompter before its dialog, and an answer is queued before the
// click that raises the message. The threshold tests turn typed text into Celsius, while the
// sample delay tests count minutes from the fixed time of deviceClock().
struct TypedCase {
    const char* typed;
    bool fahrenheit;
    double celsius;
};

TEST(ThresholdDialog, SetGivesCelsiusOfTheTypedTemperature) {
    // Fahrenheit rows go through (F - 32) * 5 / 9, so 189.5 gives 157.5 * 5 / 9 = 87.5. Celsius
    // rows come back as typed. The results are exact in binary, which is why plain equality can
    // compare them.
    const TypedCase cases[] = {
        {"32", true, 0.0}, {"189.5", true, 87.5}, {"25.5", false, 25.5}, {"-40", false, -40.0}};
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter;
        CThresholdTempDlg dialog;
        EXPECT_TRUE(ctrl<QRadioButton>(dialog, 1014)->isChecked());
        test::typeText(ctrl(dialog, 1001), c.typed);
        // The unit is switched after typing, so the text has to be read in the unit selected when
        // button 1 is pressed.
        if (c.fahrenheit) ctrl<QAbstractButton>(dialog, 1015)->click();
        ctrl<QAbstractButton>(dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialog.Celsius(), c.celsius) << c.typed;
        EXPECT_TRUE(prompter.messages.empty());
    }
}

TEST(ThresholdDialog, EnterPressesSetAndOnlyEightCharactersAreRead) {
    test::ScriptedPrompter prompter;
    CThresholdTempDlg dialog;
    dialog.show();
    auto* edit = ctrl<QLineEdit>(dialog, 1001);
    // Ten characters are typed and the first eight, 12.50000, give 12.5. Were the final 9 read as
    // well, the exact comparison below would fail.
    test::typeText(edit, "12.5000009");
    // The key goes to the edit field, not to the button, so Return has to reach the Set action
    // from there.
    test::pressKey(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Celsius(), 12.5);
}

TEST(ThresholdDialog, EscapeRejects) {
    test::ScriptedPrompter prompter;
    CThresholdTempDlg dialog;
    dialog.show();
    EXPECT_FALSE(ctrl(dialog, 2)->isVisible());
    test::typeText(ctrl(dialog, 1001), "30");
    test::pressKey(ctrl(dialog, 1001), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST(ThresholdDialog, TextThatIsNotANumberIsRefusedAndTheDialogStaysOpen) {
    // Empty text, a word, a decimal comma and a number with a unit behind it: the last shows that
    // a valid start is not enough.
    for (const char* typed : {"", "warm", "25,5", "25.5C"}) {
        test::ScriptedPrompter prompter;
        prompter.messageAnswers = {QMessageBox::Ok};
        CThresholdTempDlg dialog;
        dialog.show();
        test::typeText(ctrl(dialog, 1001), typed);
        ctrl<QAbstractButton>(dialog, 1)->click();
        // A dialog that was never closed also reports Rejected, so visibility is what proves it is
        // still open.
        EXPECT_TRUE(dialog.isVisible()) << typed;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << typed;
        ASSERT_EQ(prompter.messages.size(), 1u) << typed;
        EXPECT_EQ(prompter.messages[0].caption, "Enter Threshold Temperature");
        EXPECT_EQ(prompter.messages[0].icon, QMessageBox::Warning);
        EXPECT_EQ(prompter.messages[0].text, "Enter the temperature as a number, for example 25.5");
        // Corrected, it goes through.
        auto* edit = ctrl<QLineEdit>(dialog, 1001);
        edit->clear();
        test::typeText(edit, "20");
        ctrl<QAbstractButton>(dialog, 1)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Celsius(), 20.0);
    }
}

TEST(ThresholdDialog, TemperaturesTheRecorderCannotHoldAreRefusedNamingTheRange) {
    // The limits themselves pass in both units and the next tenth beyond is refused: 189.6 F is
    // 87.56 C, over 87.5, and -40.2 F is -40.11 C, under -40. The two long numbers fill all eight
    // characters that are read.
    const struct {
        const char* typed;
        bool fahrenheit;
        bool refused;
    } cases[] = {
        {"87.5", false, false},    {"-40", false, false},  {"-40.0", true, false}, {"189.5", true, false},
        {"87.6", false, true},     {"-40.1", false, true}, {"200", false, true},   {"-50", false, true},
        {"189.6", true, true},     {"-40.2", true, true},  {"212", true, true},    {"99999999", false, true},
        {"-9999999", false, true},
    };
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter;
        prompter.messageAnswers = {QMessageBox::Ok};
        CThresholdTempDlg dialog;
        dialog.show();
        test::typeText(ctrl(dialog, 1001), c.typed);
        if (c.fahrenheit) ctrl<QAbstractButton>(dialog, 1015)->click();
        ctrl<QAbstractButton>(dialog, 1)->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.refused) << c.typed;
        EXPECT_EQ(dialog.isVisible(), c.refused) << c.typed;
        ASSERT_EQ(prompter.messages.size(), c.refused ? 1u : 0u) << c.typed;
        if (!c.refused) continue;
        EXPECT_EQ(prompter.messages[0].text, "Enter a temperature from -40.0 to 87.5 C (-40.0 to 189.5 F)");
        EXPECT_EQ(prompter.messages[0].caption, "Enter Threshold Temperature");
        EXPECT_EQ(prompter.messages[0].icon, QMessageBox::Warning);
    }
}

// A fixed start for the delay tests. The 37 seconds show that seconds are dropped, and hour 13
// shows the 12-hour text.
DeviceDateTime deviceClock() {
    DeviceDateTime t;
    t.year = 2001;
    t.month = 3;
    t.day = 24;
    t.hour = 13;
    t.minute = 5;
    t.second = 37;
    return t;
}

TEST(SampleDelayDialog, DelayZeroShowsTheDeviceClockWithoutSeconds) {
    test::ScriptedPrompter prompter;
    CSampleDelayDlg dialog(deviceClock(), 0);
    EXPECT_EQ(dialog.windowTitle(), "Set the Sample Delay");
    EXPECT_EQ(ctrl<QDateEdit>(dialog, 1001)->date(), QDate(2001, 3, 24));
    EXPECT_TRUE(ctrl<QDateEdit>(dialog, 1001)->calendarPopup());
    EXPECT_EQ(ctrl<QTimeEdit>(dialog, 1002)->time(), QTime(13, 5, 0));
    EXPECT_EQ(ctrl<QLineEdit>(dialog, 1077)->text(), "0");
    EXPECT_EQ(ctrl<QLineEdit>(dialog, 1078)->text(), "03/24/2001 01:05pm");
    EXPECT_TRUE(ctrl<QLineEdit>(dialog, 1077)->isReadOnly());
    EXPECT_TRUE(ctrl<QLineEdit>(dialog, 1078)->isReadOnly());
    // The dialog is not shown in this test, so isHidden() is asked: isVisible() would be false for
    // every control.
    EXPECT_TRUE(ctrl(dialog, 1003)->isHidden());
    EXPECT_EQ(dialog.Delay(), 0);
}

TEST(SampleDelayDialog, PickersStartAtTheGivenDelay) {
    test::ScriptedPrompter prompter;
    // 65535 minutes are 45 days and 735 minutes. From March 24 13:05 that is May 8 13:05 plus
    // 12:15, so May 9 01:20.
    CSampleDelayDlg dialog(deviceClock(), 65535);
    EXPECT_EQ(ctrl<QDateEdit>(dialog, 1001)->date(), QDate(2001, 5, 9));
    EXPECT_EQ(ctrl<QTimeEdit>(dialog, 1002)->time(), QTime(1, 20, 0));
    EXPECT_EQ(ctrl<QLineEdit>(dialog, 1077)->text(), "65535");
}

struct PickCase {
    QDate date;
    QTime time;
    const char* shown;
    bool accepted;
};

TEST(SampleDelayDialog, PickingRecomputesTheDelayAndOkChecksItsRange) {
    // The delay is the picked time minus the clock without its seconds, so one day later is
    // exactly 1440. 65535 is the last value accepted and the next minute is refused. One minute
    // before the clock gives -1, which appears as the unsigned 32-bit 4294967295 and fails the
    // same range check.
    const PickCase cases[] = {
        {QDate(2001, 3, 25), QTime(13, 5), "1440", true},
        {QDate(2001, 5, 9), QTime(1, 20), "65535", true},
        {QDate(2001, 5, 9), QTime(1, 21), "65536", false},
        {QDate(2001, 3, 24), QTime(13, 4), "4294967295", false},
    };
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter;
        prompter.messageAnswers = {QMessageBox::Ok};
        CSampleDelayDlg dialog(deviceClock(), 0);
        dialog.show();
        ctrl<QDateEdit>(dialog, 1001)->setDate(c.date);
        ctrl<QTimeEdit>(dialog, 1002)->setTime(c.time);
        EXPECT_EQ(ctrl<QLineEdit>(dialog, 1077)->text(), c.shown);
        ctrl<QAbstractButton>(dialog, 1)->click();
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.shown;
            EXPECT_EQ(QString::number(dialog.Delay()), c.shown);
            EXPECT_TRUE(prompter.messages.empty());
        } else {
            EXPECT_TRUE(dialog.isVisible()) << c.shown;
            ASSERT_EQ(prompter.messages.size(), 1u) << c.shown;
            EXPECT_EQ(prompter.messages[0].text, "Sample Delay in Minutes must be between 0 and 65535");
            EXPECT_EQ(prompter.messages[0].caption, "Set Sample Delay");
            EXPECT_EQ(prompter.messages[0].icon, QMessageBox::Critical);
        }
    }
}

TEST(SampleDelayDialog, CancelLeaves) {
    test::ScriptedPrompter prompter;
    CSampleDelayDlg dialog(deviceClock(), 10);
    dialog.show();
    ctrl<QAbstractButton>(dialog, 2)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace kt43x
