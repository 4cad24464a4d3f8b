// The "?" buttons: each opens its page's help text, shipped beside the
// program, in a dialog the keyboard closes and a screen reader reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>

#include "app/memory_to_file_dialog.h"
#include "pages/common/page_help.h"
#include "pages/common/page_ids.h"
#include "shell_rig.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

using test::ShellRig;

// Filled in by readHelp while the dialog is open and judged by expectHelp afterwards. The flags
// start as false, so a dialog that never opened fails the checks.
struct HelpShown {
    QString title;
    QString accessibleText;  // what a screen reader gets from the text
    bool textHasFocus = false;
    bool closedByEscape = false;
    bool closedByEnter = false;
};

// Sends the press straight to the widget, without the system's event queue. Qt passes a key the
// widget ignores on to its parent, which is how a key sent to the text can reach the dialog.
void sendKey(QWidget* to, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
}

// Reads the dialog, then closes it by Escape; a second showing by Enter.
std::function<int(QDialog&)> readHelp(HelpShown& shown) {
    // Holds a reference, so the HelpShown must outlive the scripted answer.
    return [&shown](QDialog& dialog) -> int {
        shown.title = dialog.windowTitle();
        auto* text = dialog.findChild<QTextBrowser*>();
        // Without a text browser there is nothing to read. The fields not yet set keep their
        // defaults and expectHelp reports them.
        if (!text) return QDialog::Rejected;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(text);
        // Either pointer may be null, for a widget with no accessible interface or one that offers
        // no text. The text then stays empty and the search for words fails.
        if (reader && reader->textInterface())
            shown.accessibleText =
                reader->textInterface()->text(0, reader->textInterface()->characterCount());
        dialog.show();
        // hasFocus() is true only in the active window, so the dialog is activated before the
        // focus is read.
        QApplication::setActiveWindow(&dialog);
        shown.textHasFocus = text->hasFocus();
        sendKey(text, Qt::Key_Escape);
        shown.closedByEscape = !dialog.isVisible();
        // Escape has hidden the dialog, so it is shown again to give Enter its own try.
        dialog.show();
        text->setFocus();
        sendKey(text, Qt::Key_Return);
        shown.closedByEnter = !dialog.isVisible();
        return dialog.result();
    };
}

// Looks for a phrase instead of the full text, so the help can be reworded around it. A failure
// prints the first 200 characters.
void expectHelp(const HelpShown& shown, const char* title, const char* words) {
    EXPECT_EQ(shown.title, title);
    EXPECT_TRUE(shown.accessibleText.contains(words)) << shown.accessibleText.left(200).toStdString();
    EXPECT_TRUE(shown.textHasFocus) << title;
    EXPECT_TRUE(shown.closedByEscape) << title;
    EXPECT_TRUE(shown.closedByEnter) << title;
}

TEST(Help, EveryPageButtonOpensItsOwnText) {
    const struct {
        bool kt431;
        int page;
        const char* title;
        const char* words;
    } cases[] = {
        {false, page_id::kMissionControl, "Mission Control Help", "Start Now begins a mission"},
        {false, page_id::kDateTime, "Date/Time Help", "Set Date/Time opens a dialog"},
        {false, page_id::kHistogramKT430, "Histogram Graph Help", "each bar counts the samples"},
        {true, page_id::kHistogramKT431, "Histogram Graph Help", "ADC Channel 1"},
        {false, page_id::kAlarmLogKT430, "Temperature Alarm Log Help", "AlarmStamp.txt"},
        {true, page_id::kAlarmLogKT431, "Temperature Alarm Log Help", "AlarmStamp.txt"},
        {true, page_id::kAdcThresholds, "ADC Thresholds Help", "Edit Thresholds opens a dialog"},
    };
    // A fresh rig and window for each row, since the model found at start-up decides which pages
    // exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ShellRig rig;
        rig.writeImage(c.kt431 ? "KT431.img" : "KT430.img",
                       c.kt431 ? test::kt431_mission_image() : test::kt430_mission_image());
        rig.prompter.dialogAnswers = {c.kt431 ? test::chooseKT431() : test::chooseKT430()};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        ShellRig::detect(window);
        ASSERT_NE(window.page(c.page), nullptr);
        auto* help = ui::findCtrl<QPushButton>(window.page(c.page), ui::kHelpButtonId);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), "?");
        EXPECT_EQ(help->accessibleName(), "Help");
        HelpShown shown;
        // Set after detection, because the answer to the start-up question had to be used first.
        // The next dialog to open is the help.
        rig.prompter.dialogAnswers = {readHelp(shown)};
        help->click();
        expectHelp(shown, c.title, c.words);
        EXPECT_TRUE(rig.prompter.messages.empty());
        // No prompt outside the script may have appeared on the way to the help.
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

TEST(Help, TheMemoryDumpButtonOpensItsText) {
    ShellRig rig;
    CMemoryToFile dump(rig.link.queue);
    auto* help = ui::findCtrl<QPushButton>(&dump, ui::kHelpButtonId);
    ASSERT_NE(help, nullptr);
    HelpShown shown;
    // The dump dialog itself is never run as a modal one here, so the sole answer needed is the
    // one for the help dialog.
    rig.prompter.dialogAnswers = {readHelp(shown)};
    help->click();
    expectHelp(shown, "Save Memory Image to File Help", "reads the whole memory of the recorder");
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);  // help reads nothing from the recorder
}

}  // namespace
}  // namespace kt43x
