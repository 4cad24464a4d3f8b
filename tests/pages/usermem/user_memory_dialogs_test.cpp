// The two user memory editors driven through their controls, and the main
// window's button that opens them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>

#include "app/main_window_ids.h"
#include "app/shell_rig.h"
#include "pages/usermem/edit_user_memory.h"
#include "pages/usermem/edit_user_memory_detailed.h"
#include "support/dialog_ctrl.h"
#include "support/dialog_keys.h"
#include "support/image_fixtures.h"
#include "usermem_rig.h"
#include "widgets/hex_edit_ctrl.h"
#include "widgets/icon_button.h"

namespace kt43x {
namespace {

using Frames = std::vector<std::string>;
using test::ctrl;

// QAbstractButton::click() runs the connected handlers before it returns, so a test can check the
// effects on the very next line. A disabled button ignores the call.
void click(QWidget& dialog, int id) { ctrl<QAbstractButton>(dialog, id)->click(); }

// Ticks the dialog's timer until the read it asked for has been shown.
void tickUntilShown(CUserMemoryDialog& dialog, const std::function<bool()>& shown) {
    // The cap of 100 ticks turns a read that never arrives into a failed assertion instead of an
    // endless loop. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    for (int i = 0; i < 100 && !shown(); ++i) dialog.OnTimer();
    ASSERT_TRUE(shown());
}

// The text editor, open and filled from the recorder. Member order matters: the base's link must
// exist before the dialog takes its queue, the prompter is there for the dialog's whole life, and
// the field can only be looked up once the dialog is built.
struct TextEditorRig : test::UserMemoryRig {
    test::ScriptedPrompter prompter;
    CEditUserMemory dialog{link.queue};
    QLineEdit* field = ctrl<QLineEdit>(dialog, usermem_ctrl::kText);

    explicit TextEditorRig(const char* text = "ABC") : UserMemoryRig(text) {
        dialog.show();
        tickUntilShown(dialog, [&] { return !dialog.ReadRequested(); });
        // Drops the frames of the opening read, so that a test compares only the traffic it causes
        // itself.
        port.frames.clear();
    }
    // Selecting everything first makes the first typed character replace the old text; without it
    // the new text would be added to the old.
    void retype(const QString& text) {
        field->selectAll();
        test::typeText(field, text);
    }
};

// An unchanged text must leave no trace on closing: no question, no frame on the port, the timer
// stopped and the queue released. The queue is held for as long as the dialog is open.
TEST(EditUserMemory, ShowsTheTextAndCloseWithoutChangesAsksNothing) {
    TextEditorRig rig;
    EXPECT_EQ(rig.dialog.windowTitle(), "Edit User Memory");
    EXPECT_EQ(rig.dialog.timerId(), 21);
    EXPECT_EQ(rig.dialog.timer().interval(), 100);
    EXPECT_EQ(rig.field->text(), "ABC");
    EXPECT_EQ(rig.field->maxLength(), 32);
    EXPECT_FALSE(ctrl(rig.dialog, usermem_ctrl::kCancel)->isVisible());
    EXPECT_TRUE(rig.link.queue.held());
    click(rig.dialog, usermem_ctrl::kClose);
    EXPECT_EQ(rig.dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_FALSE(rig.link.queue.held());
    EXPECT_FALSE(rig.dialog.timer().isActive());
    EXPECT_TRUE(rig.port.frames.empty());
}

TEST(EditUserMemory, SaveWritesTheTypedTextAndShowsTheReadBack) {
    TextEditorRig rig;
    rig.retype("XYZ");
    click(rig.dialog, usermem_ctrl::kSave);
    // One write is queued for each of the 32 bytes, so a short text also clears what follows it:
    // "XYZ" gives three letters and 29 zeros. The click only queues; the ticks below send the
    // writes and then the read back.
    EXPECT_EQ(rig.link.queue.pending_commands(), 32u);
    rig.port.image[0x40 + 31] = '!';  // the recorder's memory changes between the writes and the read
    tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
    EXPECT_EQ(rig.port.frames, test::UserMemoryRig::saveFrames("XYZ"));
    EXPECT_EQ(rig.field->text(), "XYZ");  // shown up to the first zero
    click(rig.dialog, usermem_ctrl::kClose);
    ASSERT_EQ(rig.prompter.messages.size(), 1u);  // the Save's confirmation, and no "Save Data?"
    EXPECT_EQ(rig.prompter.messages[0].text, "User Memory Saved.");
}

// Runs once for each answer, with a fresh rig, because the dialog closes either way. Only the
// queue and then the recorder's memory tell the two apart.
TEST(EditUserMemory, ChangedTextAsksSaveData) {
    for (const bool yes : {false, true}) {
        TextEditorRig rig;
        rig.retype("Freezer 2");
        // Set before the click, since the question is put and answered while click() is still
        // running.
        rig.prompter.messageAnswers = {yes ? QMessageBox::Yes : QMessageBox::No};
        click(rig.dialog, usermem_ctrl::kClose);
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << yes;
        const auto& asked = rig.prompter.messages[0];
        EXPECT_EQ(asked.text, "Save Data?");
        EXPECT_EQ(asked.caption, "Edit User Memory");
        EXPECT_EQ(asked.icon, QMessageBox::Question);
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_FALSE(rig.dialog.isVisible()) << yes;
        EXPECT_FALSE(rig.link.queue.held()) << yes;
        // Yes leaves the writes queued; the tab pages' ticks send them.
        EXPECT_EQ(rig.link.queue.pending_commands(), yes ? 32u : 0u);
        // With the dialog gone nothing ticks the queue, so the test empties it by hand before it
        // looks at the memory. For No there is nothing to send and the old text must still be
        // there.
        EXPECT_TRUE(test::run_queue_dry(rig.link.queue)) << yes;
        // The explicit length of 10 keeps the zeros inside the strings; built from the pointer
        // alone, they would end at the first zero. "Freezer 2" is nine characters, so the tenth
        // byte checks that a zero follows the text.
        EXPECT_EQ(rig.userMemory().substr(0, 10),
                  yes ? std::string("Freezer 2\0", 10) : std::string("ABC\0\0\0\0\0\0\0", 10));
    }
}

// A text of full length leaves no room for a closing zero, so neither the write nor the read back
// may count on finding one. The ten digits and the letters a to v make up the 32 characters kept;
// WXYZ is cut off.
TEST(EditUserMemory, ThirtyTwoCharactersFillEveryByte) {
    TextEditorRig rig;
    const QString typed = "0123456789abcdefghijklmnopqrstuvWXYZ";  // 36: the field takes 32
    rig.retype(typed);
    EXPECT_EQ(rig.field->text(), typed.left(32));
    click(rig.dialog, usermem_ctrl::kSave);
    tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
    EXPECT_EQ(rig.userMemory(), typed.left(32).toStdString());
    EXPECT_EQ(rig.field->text(), typed.left(32));
}

// The literal is split after \x01 because a hex escape takes in every hex digit behind it, and B
// is one. A dot on the screen stands for a byte the field cannot show, so the editor has to keep
// the real byte behind it.
TEST(EditUserMemory, UnprintableBytesShowAsDotsAndAreWrittenBackUnchanged) {
    TextEditorRig rig(
        "A\x01"
        "B\xE9");
    EXPECT_EQ(rig.field->text(), "A.B.");
    // Moves the cursor to the end without selecting, so that the "!" is added as byte 4 and the
    // four bytes before it stay untouched. Written back from the shown text, bytes 1 and 3 would
    // become 0x2E, the code of a dot.
    rig.field->end(false);
    test::typeText(rig.field, "!");
    click(rig.dialog, usermem_ctrl::kSave);
    tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
    EXPECT_EQ(rig.userMemory().substr(0, 6), std::string("A\x01"
                                                         "B\xE9!\0",
                                                         6));
    test::typeText(rig.field, "\xE9");  // only printable characters are typed
    EXPECT_EQ(rig.field->text(), "A.B.!");
}

// Escape drops the change without a question, where Close would ask "Save Data?".
TEST(EditUserMemory, EscapeClosesWithoutAskingAndThePagesResume) {
    TextEditorRig rig;
    rig.retype("changed");
    test::pressKey(rig.field, Qt::Key_Escape);
    EXPECT_FALSE(rig.dialog.isVisible());
    EXPECT_EQ(rig.dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_FALSE(rig.link.queue.held());
    // The queue is no longer held, so the engine runs again for the tab pages, and nothing of the
    // dropped text is waiting in it.
    EXPECT_TRUE(rig.link.queue.engine_tick());
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

TEST(EditUserMemory, ReadReplacesWhatWasTyped) {
    TextEditorRig rig;
    rig.retype("typed");
    // Changes the recorder behind the open dialog, so the new text can only reach the field
    // through a new read. The single frame expected below shows that the typed text was not
    // written first.
    rig.setUserMemory("from the recorder");
    click(rig.dialog, usermem_ctrl::kRead);
    tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
    EXPECT_EQ(rig.field->text(), "from the recorder");
    EXPECT_EQ(rig.port.frames, (Frames{"33 00 40"}));
}

// The text either editor shows: the field, or the detailed one's first text row.
QString shownText(QWidget& dialog) {
    // Tries one editor's control and then the other's, so the same check serves both dialogs. A
    // text row of the hex control covers eight bytes, so "Cold chain A7" comes back whole from the
    // field but as "Cold cha" from the hex control.
    if (auto* field = ui::findCtrl<QLineEdit>(&dialog, usermem_ctrl::kText)) return field->text();
    if (auto* hex = ui::findCtrl<CHexEditCtrl>(&dialog, usermem_ctrl::kHexEdit))
        return QString::fromStdString(hex->model().TextText(0));
    return {};
}

// A leave asked for while a read is outstanding is only noted: the click returns, the dialog stays
// open with the queue held, and the tick that brings the read also closes it. The cases cross both
// editors with the opening read and with the read back after a Save.
TEST(UserMemoryDialogs, ALeaveWithAReadOnItsWayReturnsAtOnceAndEndsInTheTickTheReadArrives) {
    using namespace usermem_ctrl;
    // The text editor replaces the whole text, so "XYZ" is all that is saved. The detailed one
    // overwrites byte by byte: "XYZ" takes the place of "Col" and leaves "d chain A7", which gives
    // "XYZd chain A7".
    const struct {
        const char* name;
        bool detailed;
        bool saveFirst;  // after the first read: "XYZ" typed and saved, the read back on its way
        int button;
        int result;
        const char* saved;  // the detailed editor types over the bytes
        const char* shown;
    } cases[] = {
        {"Close right after opening", false, false, kClose, QDialog::Accepted, "", "Cold chain A7"},
        {"Edit as Text right after opening", true, false, kOtherEditor, CUserMemoryDialog::kOtherEditorResult,
         "", "Cold cha"},
        {"Close after a Save", false, true, kClose, QDialog::Accepted, "XYZ", "XYZ"},
        {"Edit as Text after a Save", true, true, kOtherEditor, CUserMemoryDialog::kOtherEditorResult,
         "XYZd chain A7", "XYZd cha"},
    };
    for (const auto& c : cases) {
        // Rig and prompter are declared before the dialog so that they are destroyed after it; the
        // dialog works on the rig's queue.
        test::UserMemoryRig rig("Cold chain A7");
        test::ScriptedPrompter prompter;
        std::unique_ptr<CUserMemoryDialog> dialog;
        if (c.detailed)
            dialog = std::make_unique<CEditUserMemoryDetailed>(rig.link.queue);
        else
            dialog = std::make_unique<CEditUserMemory>(rig.link.queue);
        dialog->show();
        Frames frames{"33 00 40"};
        // Without a Save no tick runs between show() and the leave, so the opening read is the one
        // outstanding. With a Save that read is shown first and its frame cleared, and the read
        // back takes its place.
        if (c.saveFirst) {
            tickUntilShown(*dialog, [&] { return !dialog->ReadRequested(); });
            rig.port.frames.clear();
            if (c.detailed) {
                auto* hex = ctrl<CHexEditCtrl>(*dialog, kHexEdit);
                hex->setFocus();
                test::pressKey(hex, Qt::Key_Tab);  // the text column
                test::typeText(hex, "XYZ");
            } else {
                auto* field = ctrl<QLineEdit>(*dialog, kText);
                field->selectAll();
                test::typeText(field, "XYZ");
            }
            click(*dialog, kSave);
            ASSERT_TRUE(dialog->ReadRequested()) << c.name;
            frames = test::UserMemoryRig::saveFrames(c.saved);
            prompter.messageAnswers = {QMessageBox::Ok};
        }

        // The leave, and a second Close and the other editor's button on top:
        // none of them waits, sends or runs the clock, and the first choice stands.
        const std::size_t sent = rig.port.frames.size();
        // Counts are taken before the clicks and compared after them, which proves that the clicks
        // neither sent a frame nor used the clock.
        const std::size_t clockEvents = rig.trace.events.size();
        click(*dialog, c.button);
        click(*dialog, kClose);
        click(*dialog, kOtherEditor);
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_TRUE(dialog->LeaveWaiting()) << c.name;
        EXPECT_TRUE(rig.link.queue.held()) << c.name;
        EXPECT_EQ(rig.port.frames.size(), sent) << c.name;
        EXPECT_EQ(rig.trace.events.size(), clockEvents) << c.name;

        // Open with the queue held until the tick in which the read arrives.
        for (int i = 0; i < 200 && dialog->isVisible(); ++i) {
            ASSERT_TRUE(rig.link.queue.held()) << c.name;
            dialog->OnTimer();
            // Visible and read requested must change in the same tick. A dialog that closed
            // earlier would lose the read, and one that closed later would stay open with nothing
            // left to wait for.
            ASSERT_EQ(dialog->isVisible(), dialog->ReadRequested()) << c.name << ", tick " << i;
        }
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->result(), c.result) << c.name;
        EXPECT_FALSE(dialog->LeaveWaiting()) << c.name;
        EXPECT_FALSE(rig.link.queue.held()) << c.name;
        EXPECT_FALSE(dialog->timer().isActive()) << c.name;
        EXPECT_EQ(shownText(*dialog), c.shown) << c.name;
        EXPECT_EQ(rig.port.frames, frames) << c.name;
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << c.name;
        // The read back confirms the Save; what is shown is what was read, so no "Save Data?".
        ASSERT_EQ(prompter.messages.size(), c.saveFirst ? 1u : 0u) << c.name;
        if (c.saveFirst) {
            EXPECT_EQ(prompter.messages[0].text, "User Memory Saved.") << c.name;
        }
        EXPECT_EQ(prompter.unexpected, 0) << c.name;
    }
}

// When the user gives up on a recorder that does not answer, no Save can succeed any more, so
// Close ends as Rejected and the typed change is dropped without a question. This holds for a
// Close already waiting and for one clicked afterwards.
TEST(UserMemoryDialogs, LeavingTheProgramEndsAWaitingCloseOrALaterOneRejectedWithoutAsking) {
    for (const bool closeFirst : {true, false}) {
        test::UserMemoryRig rig;
        test::ScriptedPrompter prompter;
        rig.port.silent = true;
        int asked = 0;
        // The first call answers Retry and the second ExitProgram, so the read has to fail twice
        // before the queue starts closing. The waiting Close has to survive the retry.
        rig.link.queue.set_device_not_found_handler([&] {
            ++asked;
            EXPECT_TRUE(rig.link.queue.device_not_found());
            return asked < 2 ? DeviceNotFoundAnswer::Retry : DeviceNotFoundAnswer::ExitProgram;
        });
        CEditUserMemory dialog(rig.link.queue);
        dialog.show();
        // A change, which Close would ask about.
        test::typeText(ctrl<QLineEdit>(dialog, usermem_ctrl::kText), "Freezer 2");
        if (closeFirst) {
            click(dialog, usermem_ctrl::kClose);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.LeaveWaiting());
        }
        // A waiting Close ends in the tick the user chose to leave; else the dialog stays.
        for (int i = 0; i < 100 && !rig.link.queue.closing(); ++i) {
            ASSERT_TRUE(dialog.isVisible()) << closeFirst << ", tick " << i;
            dialog.OnTimer();
            // Moves the test clock just past the answer deadline after each tick, so the silent
            // port times out without any real waiting.
            rig.trace.now += CommandQueue::kAnswerDeadlineMs + 1;
        }
        ASSERT_TRUE(rig.link.queue.closing()) << closeFirst;
        EXPECT_EQ(asked, 2) << closeFirst;
        EXPECT_EQ(dialog.isVisible(), !closeFirst);
        // With no Close waiting, leaving the program does not shut the dialog by itself; it takes
        // this click, which then ends it the same way.
        if (!closeFirst) click(dialog, usermem_ctrl::kClose);
        EXPECT_FALSE(dialog.isVisible()) << closeFirst;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << closeFirst;
        EXPECT_TRUE(prompter.messages.empty()) << closeFirst;
        EXPECT_EQ(prompter.unexpected, 0) << closeFirst;
        EXPECT_FALSE(rig.link.queue.held()) << closeFirst;
        EXPECT_FALSE(dialog.timer().isActive()) << closeFirst;
        EXPECT_FALSE(rig.link.queue.engine_tick()) << closeFirst;  // nothing drives the engine again
    }
}

// The detailed editor, open on "ABC" with the opening read already shown and its frames dropped.
// The order of the members follows the same needs as in TextEditorRig.
struct DetailedRig : test::UserMemoryRig {
    test::ScriptedPrompter prompter;
    CEditUserMemoryDetailed dialog{link.queue};
    CHexEditCtrl* hex = ctrl<CHexEditCtrl>(dialog, usermem_ctrl::kHexEdit);

    DetailedRig() : UserMemoryRig("ABC") {
        dialog.show();
        tickUntilShown(dialog, [&] { return !dialog.ReadRequested(); });
        port.frames.clear();
    }
};

TEST(EditUserMemoryDetailed, ShowsTheBytesAndWritesWhatIsTyped) {
    DetailedRig rig;
    EXPECT_EQ(rig.dialog.windowTitle(), "Edit User Memory (Detailed)");
    EXPECT_EQ(rig.dialog.timerId(), 20);
    ASSERT_EQ(rig.hex->model().length(), 32);
    // A row holds eight bytes, each followed by a space, the last one too. The 32 bytes fill rows
    // 0 to 3, and row 3 starts at 3 * 8 = 24, which is 0x18.
    EXPECT_EQ(rig.hex->model().HexText(0), "41 42 43 00 00 00 00 00 ");
    EXPECT_EQ(rig.hex->model().AddressText(3), "0018");
    rig.hex->setFocus();
    // Two digits complete byte 0 and move the cursor on to byte 1. Tab changes the column but
    // keeps that position, so "YZ" lands on bytes 1 and 2 and the memory reads "XYZ".
    test::typeText(rig.hex, "58");  // byte 0 := 0x58
    test::pressKey(rig.hex, Qt::Key_Tab);
    test::typeText(rig.hex, "YZ");  // bytes 1 and 2 in the text column
    click(rig.dialog, usermem_ctrl::kSave);
    tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
    EXPECT_EQ(rig.port.frames, test::UserMemoryRig::saveFrames("XYZ"));
    EXPECT_EQ(rig.hex->model().TextText(0), "XYZ.....");
}

// Close compares the texts up to the first zero. "ABC" ends at byte 3, so a new value in byte 5
// leaves the text equal: nothing is asked, and the change is dropped unless it was saved with the
// Save button.
TEST(EditUserMemoryDetailed, AChangeAfterTheFirstZeroIsNotAskedAbout) {
    DetailedRig rig;
    ASSERT_EQ(rig.hex->model().length(), 32);
    rig.hex->setFocus();
    for (int i = 0; i < 10; ++i) test::pressKey(rig.hex, Qt::Key_Right);  // two digits a byte: byte 5
    test::typeText(rig.hex, "41");
    EXPECT_EQ(rig.hex->model().data()[5], 0x41);
    click(rig.dialog, usermem_ctrl::kClose);
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

TEST(EditUserMemoryDetailed, EnterClosesAndEscapeCancelsFromTheHexControl) {
    // Both keys must reach the dialog although the hex control has the focus: Return acts as Close
    // and asks about the change, Escape rejects without asking.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        DetailedRig rig;
        ASSERT_EQ(rig.hex->model().length(), 32) << key;
        rig.hex->setFocus();
        // A single digit sets only the upper half of byte 0, turning 0x41 into 0x51. That
        // half-typed byte already counts as a change.
        test::typeText(rig.hex, "5");
        rig.prompter.messageAnswers = {QMessageBox::No};
        test::pressKey(rig.hex, key);
        EXPECT_FALSE(rig.dialog.isVisible()) << key;
        EXPECT_EQ(rig.prompter.messages.size(), key == Qt::Key_Return ? 1u : 0u) << key;
        EXPECT_EQ(rig.hex->model().data()[0], 0x51) << key;  // neither key typed a byte
    }
}

TEST(UserMemoryButton, OpensTheTextEditorOrWithTheOptionTheDetailedOne) {
    for (const bool detailed : {false, true}) {
        test::ShellRig rig;
        rig.writeImage("KT430.img", test::kt430_mission_image());
        QString shown;
        // The answers are used in the order the dialogs open: first the choice of interface, then
        // the editor. The second one plays the user: it ticks until the read is shown, notes the
        // text and rejects, which closes without a question.
        rig.prompter.dialogAnswers = {
            test::chooseKT430(), [&](QDialog& dialog) {
                auto& editor = static_cast<CUserMemoryDialog&>(dialog);
                EXPECT_TRUE(rig.link.queue.held());
                for (int i = 0; i < 20 && editor.ReadRequested(); ++i) editor.OnTimer();
                if (auto* field = ui::findCtrl<QLineEdit>(&dialog, usermem_ctrl::kText))
                    shown = field->text();
                if (auto* hex = ui::findCtrl<CHexEditCtrl>(&dialog, usermem_ctrl::kHexEdit))
                    shown = QString::fromStdString(hex->model().TextText(0));
                editor.reject();
                return dialog.result();
            }};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        test::ShellRig::detect(window);
        // This session flag alone decides which editor the button opens. It is set after the
        // detection and before the click.
        window.session().detailed_user_memory = detailed;
        ASSERT_TRUE(window.button(main_ctrl::kUserMemoryButton)->isEnabled());
        window.button(main_ctrl::kUserMemoryButton)->click();
        ASSERT_EQ(rig.prompter.dialogTitles.size(), 2u);
        EXPECT_EQ(rig.prompter.dialogTitles[1],
                  detailed ? "Edit User Memory (Detailed)" : "Edit User Memory");
        EXPECT_EQ(shown, detailed ? "Cold cha" : "Cold chain A7");
        EXPECT_FALSE(rig.link.queue.held());
        EXPECT_TRUE(window.button(main_ctrl::kMissionButton)->GetState());  // no tab page changed
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

TEST(EditUserMemory, SaveConfirmsOnceTheReadBackShowsWhatTheRecorderKept) {
    const struct {
        const char* name;
        bool changedMeanwhile;  // the recorder's memory changes between the writes and the read back
        const char* text;
        QMessageBox::Icon icon;
    } cases[] = {
        {"kept", false, "User Memory Saved.", QMessageBox::Information},
        {"changed", true, "The recorder holds other bytes than those saved; they are shown.",
         QMessageBox::Warning},
    };
    for (const auto& c : cases) {
        TextEditorRig rig;
        rig.retype("Freezer 2");
        click(rig.dialog, usermem_ctrl::kSave);
        EXPECT_TRUE(rig.prompter.messages.empty()) << c.name << ": nothing is said before the read back";
        // Stops after the 32nd write, before the read back goes out. This is the only moment for
        // the change below: made earlier, it would be overwritten by the write of the last byte.
        for (int i = 0; i < 100 && rig.port.frames.size() < 32; ++i) rig.dialog.OnTimer();
        ASSERT_EQ(rig.port.frames.size(), 32u) << c.name << ": the writes, not yet the read back";
        // The last byte lies far behind the zero that ends "Freezer 2", so the shown text stays
        // the same. The warning therefore proves that the Save check compares all 32 bytes, unlike
        // the "Save Data?" check on closing.
        if (c.changedMeanwhile) rig.port.image[0x40 + 31] = '!';
        tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << c.name;
        EXPECT_EQ(rig.prompter.messages[0].text, c.text) << c.name;
        EXPECT_EQ(rig.prompter.messages[0].caption, "Edit User Memory") << c.name;
        EXPECT_EQ(rig.prompter.messages[0].icon, c.icon) << c.name;
        // Further ticks after the message make sure that it belongs to one Save and does not come
        // back with the timer.
        for (int i = 0; i < 5; ++i) rig.dialog.OnTimer();
        EXPECT_EQ(rig.prompter.messages.size(), 1u) << c.name << ": said once";
        // A plain Read afterwards confirms nothing.
        click(rig.dialog, usermem_ctrl::kRead);
        tickUntilShown(rig.dialog, [&] { return !rig.dialog.ReadRequested(); });
        EXPECT_EQ(rig.prompter.messages.size(), 1u) << c.name;
    }
}

TEST(EditUserMemory, OnAnImageSaveAndCloseSayItCannotChangeAndWriteNothing) {
    const struct {
        DataSource::Kind kind;
        const char* text;
    } sources[] = {
        {DataSource::Kind::ImageFile, "A memory image file cannot be changed. Nothing was written."},
        {DataSource::Kind::BuiltinImage, "The built-in memory image cannot be changed. Nothing was written."},
    };
    for (const auto& s : sources) {
        TextEditorRig rig;
        // The source is switched after the editor has filled itself from the recorder, so the
        // refusal must come from the source in use at the time of the Save, not at opening.
        rig.link.transport.route_to(s.kind);
        rig.retype("Freezer 2");
        click(rig.dialog, usermem_ctrl::kSave);
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << s.text;
        EXPECT_EQ(rig.prompter.messages[0].text, s.text);
        EXPECT_EQ(rig.prompter.messages[0].caption, "Edit User Memory");
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
        // Closing with the change says so again instead of asking "Save Data?".
        click(rig.dialog, usermem_ctrl::kClose);
        ASSERT_EQ(rig.prompter.messages.size(), 2u) << s.text;
        EXPECT_EQ(rig.prompter.messages[1].text, s.text);
        EXPECT_FALSE(rig.dialog.isVisible());
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
        // The recorder behind the rig still holds the old text, so the typed change reached
        // neither the queue nor the memory.
        EXPECT_EQ(rig.userMemory().substr(0, 4), std::string("ABC\0", 4));
    }
}

TEST(UserMemoryButton, EachEditorOffersTheOtherByMouseAndKeyboard) {
    test::UserMemoryRig rig("ABC");
    test::ScriptedPrompter prompter;
    const struct {
        // Factories rather than finished dialogs, so that each editor is built in its own turn and
        // destroyed before the next one takes the queue.
        std::function<std::unique_ptr<CUserMemoryDialog>()> make;
        const char* text;
    } cases[] = {
        {[&] { return std::make_unique<CEditUserMemory>(rig.link.queue); }, "Edit as &Bytes"},
        {[&] { return std::make_unique<CEditUserMemoryDetailed>(rig.link.queue); }, "Edit as &Text"},
    };
    for (const auto& c : cases) {
        const auto dialog = c.make();
        dialog->show();
        auto* other = ui::findCtrl<QAbstractButton>(dialog.get(), usermem_ctrl::kOtherEditor);
        ASSERT_NE(other, nullptr) << c.text;
        EXPECT_EQ(other->text(), c.text);
        EXPECT_TRUE(other->isVisible());
        EXPECT_EQ(other->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << c.text;
        // The key comes from the "&" in the button's text: Alt+B for "Edit as &Bytes" and Alt+T
        // for "Edit as &Text". The check for an empty shortcut below keeps two empty sequences
        // from passing as equal.
        EXPECT_EQ(other->shortcut(), QKeySequence::mnemonic(c.text)) << c.text;  // Alt and the letter
        EXPECT_FALSE(other->shortcut().isEmpty());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(other);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr);
        // Presses the button the way assistive software does. Nothing calls OnTimer here, so the
        // event loop that follows has to run the dialog's own timer as well as the button's
        // animation; its limit of five seconds ends the wait if the dialog never closes.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press animates the button before it clicks.
        for (QDeadlineTimer limit(5000); dialog->isVisible() && !limit.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(dialog->isVisible()) << c.text;
        EXPECT_EQ(dialog->result(), CUserMemoryDialog::kOtherEditorResult) << c.text;
        EXPECT_FALSE(rig.link.queue.held());
    }
}

TEST(UserMemoryButton, TheOtherEditorOpensInItsPlaceAndIsTheNextOnesChoice) {
    test::ShellRig rig;
    rig.writeImage("KT430.img", test::kt430_mission_image());
    const auto switchEditor = [](QDialog& dialog) {
        auto& editor = static_cast<CUserMemoryDialog&>(dialog);
        // The read has to be shown before the click. With a read still outstanding the leave would
        // only be noted, and the result returned below would not yet be the switch to the other
        // editor.
        for (int i = 0; i < 20 && editor.ReadRequested(); ++i) editor.OnTimer();
        auto* other = ui::findCtrl<QAbstractButton>(&dialog, usermem_ctrl::kOtherEditor);
        EXPECT_NE(other, nullptr);
        if (other) other->click();
        return dialog.result();
    };
    const auto close = [](QDialog& dialog) {
        static_cast<CUserMemoryDialog&>(dialog).reject();
        return dialog.result();
    };
    // Five dialogs in a row: the interface choice, the text editor, the detailed one, the text
    // editor again, and the one opened by the second click on the button. The first click covers
    // the middle three, because each switch opens the other editor in place of the last.
    rig.prompter.dialogAnswers = {test::chooseKT430(), switchEditor, switchEditor, close, close};
    CKT43xDlg window(rig.link);
    ASSERT_TRUE(window.OnInitDialog());
    test::ShellRig::detect(window);
    window.button(main_ctrl::kUserMemoryButton)->click();
    // Each switch also sets the session flag, so two switches bring it back to false and the next
    // click opens the text editor.
    EXPECT_TRUE(window.session().detailed_user_memory == false);  // back at the text editor
    window.button(main_ctrl::kUserMemoryButton)->click();
    EXPECT_EQ(rig.prompter.dialogTitles,
              (std::vector<QString>{"Select KT430/31 Interface", "Edit User Memory",
                                    "Edit User Memory (Detailed)", "Edit User Memory", "Edit User Memory"}));
    EXPECT_FALSE(rig.link.queue.held());
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

// The switch goes through the same question as Close. Yes queues the 32 writes and the dialog ends
// at once with the result that asks for the other editor, without waiting for the writes to go
// out.
TEST(UserMemoryButton, SwitchingEditorsAsksAboutAChangeAsCloseDoes) {
    TextEditorRig rig;
    rig.retype("Freezer 2");
    rig.prompter.messageAnswers = {QMessageBox::Yes};
    ctrl<QAbstractButton>(rig.dialog, usermem_ctrl::kOtherEditor)->click();
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Save Data?");
    EXPECT_EQ(rig.link.queue.pending_commands(), 32u);
    EXPECT_EQ(rig.dialog.result(), CUserMemoryDialog::kOtherEditorResult);
}

}  // namespace
}  // namespace kt43x
