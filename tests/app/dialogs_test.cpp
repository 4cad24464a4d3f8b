/*
 * Drives the program's dialogs by script and checks what they leave behind. Answers are queued on
 * a prompter before the call that asks, and are used up in order as dialogs, message boxes and
 * file choosers open. Controls are found by numeric id, then read or clicked directly. The tests
 * call the timer handlers and the link queue themselves in bounded loops, so a dump or a lost
 * recorder plays out without a running event loop. What counts afterwards is the recorded prompts,
 * the state of the queue and transport, and the files in the rig's folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>

#include "app/device_not_found_dialog.h"
#include "app/memory_to_file_dialog.h"
#include "app/output_window.h"
#include "app/select_source_dialog.h"
#include "pages/common/save_file_dialog.h"
#include "shell_rig.h"
#include "link/link_requests.h"
#include "support/answering_port.h"
#include "support/dialog_ctrl.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

using test::ctrl;
using test::ShellRig;

TEST(SelectInterface, PreviousPortTextAndButton) {
    const struct {
        int previous;
        const char* text;
        bool enabled;
        int choice;
    } cases[] = {{0, "No Previous Port Used", false, CSelectInterfaceDlg::kCancelled},
                 {1, "COM1 Previously Used", true, CSelectInterfaceDlg::kCom1},
                 {2, "COM2 Previously Used", true, CSelectInterfaceDlg::kCom2}};
    for (const auto& c : cases) {
        CSelectInterfaceDlg dialog(c.previous);
        EXPECT_EQ(ctrl<QLabel>(dialog, 1065)->text(), c.text);
        auto* usePrevious = ctrl<QPushButton>(dialog, 3);
        EXPECT_FALSE(usePrevious->isEnabled());  // collapsed
        // The button starts disabled even when a port was used before. Opening the device half
        // enables it, and with previous 0 it stays disabled even then.
        dialog.OnReadFromDevice();
        EXPECT_EQ(usePrevious->isEnabled(), c.enabled);
        // In Qt, click() on a disabled button does nothing, so with previous 0 the choice stays
        // kCancelled, while 1 and 2 give kCom1 and kCom2.
        usePrevious->click();
        EXPECT_EQ(dialog.choice(), c.choice);
    }
}

TEST(SelectInterface, EachChoiceNamesItsSource) {
    ShellRig rig;  // a private profile
    // Just COM2 is given an entry here, so the COM1 row checks the path used without one,
    // /dev/ttyS0, and the COM2 row checks that the entry is followed.
    rig.setProfile("COM2", "/dev/ttyUSB7");
    const struct {
        // The first id opens one half of the dialog, 1006 for the device or 1007 for an image, and
        // the second picks within it. The order matters because the inner buttons are disabled
        // until their half is open. A lone 2 cancels.
        std::vector<int> clicks;
        std::optional<DataSource::Kind> kind;
        std::string path;
        // 1 or 2 for a serial source, 0 when the source is a file.
        int port;
    } cases[] = {{{1006, 1010}, DataSource::Kind::SerialPort, "/dev/ttyS0", 1},
                 {{1006, 1011}, DataSource::Kind::SerialPort, "/dev/ttyUSB7", 2},
                 {{1007, 1004}, DataSource::Kind::ImageFile, "KT430.img", 0},
                 {{1007, 1002}, DataSource::Kind::ImageFile, "KT431.img", 0},
                 {{2}, std::nullopt, "", 0}};
    for (const auto& c : cases) {
        CSelectInterfaceDlg dialog(0);
        test::click(c.clicks)(dialog);
        const auto source = dialog.source();
        // Stops the test on a mismatch, since an empty optional must not be dereferenced below.
        // The id of the last click tells which row failed.
        ASSERT_EQ(source.has_value(), c.kind.has_value()) << c.clicks.back();
        // The cancelled row ends here: it has no source whose fields could be compared.
        if (!source) continue;
        EXPECT_EQ(source->kind, *c.kind);
        EXPECT_EQ(source->path, c.path);
        EXPECT_EQ(source->port, c.port);
    }
}

TEST(SelectInterface, CollapsedThenWidenedOrLengthened) {
    CSelectInterfaceDlg dialog(1);
    const QSize collapsed = dialog.size();
    auto* com1 = ctrl(dialog, 1010);
    auto* kt430 = ctrl(dialog, 1004);
    EXPECT_FALSE(com1->isEnabled());
    EXPECT_FALSE(kt430->isEnabled());
    EXPECT_TRUE(ctrl(dialog, 2)->isEnabled());
    // geometry() is in the parent's coordinates and rect() in the dialog's own, so the two compare
    // directly for children of the dialog. The whole control has to fit, not just a corner of it.
    auto inside = [&](QWidget* w) { return dialog.rect().contains(w->geometry()); };
    // Controls of a closed half lie beyond the dialog's edge. They must be disabled as well,
    // because being out of view does not by itself keep a Qt widget from getting the focus by Tab.
    EXPECT_FALSE(inside(com1));
    EXPECT_FALSE(inside(kt430));

    dialog.OnReadFromDevice();
    EXPECT_GT(dialog.width(), collapsed.width());
    EXPECT_EQ(dialog.height(), collapsed.height());
    EXPECT_TRUE(com1->isEnabled() && inside(com1));
    EXPECT_FALSE(kt430->isEnabled());

    // Goes straight from the device half to the image half: the width must fall back to the
    // collapsed one while the height grows, so the two halves are never open together.
    dialog.OnReadFromImage();
    EXPECT_EQ(dialog.width(), collapsed.width());
    EXPECT_GT(dialog.height(), collapsed.height());
    EXPECT_TRUE(kt430->isEnabled() && inside(kt430));
    EXPECT_FALSE(com1->isEnabled());
    EXPECT_FALSE(inside(com1));
}

TEST(SelectInterface, EnterChoosesNothingAndEscapeCancels) {
    CSelectInterfaceDlg dialog(1);
    dialog.show();
    // A QDialog normally hands Return to its default button. Here the dialog has to stay open, so
    // that a stray Enter picks no source.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(dialog.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so visibility and choice can be checked at
    // once.
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.choice(), CSelectInterfaceDlg::kCancelled);
}

// A shell already reading the KT430 image. The constructor's order matters: the image and the
// answer to the start-up question must be in place before OnInitDialog asks, and detection runs
// last, so each test starts with the poll timer at rest.
struct SourceRig : ShellRig {
    // Built in the constructor body, after the image is written. As a member of the derived struct
    // it is destroyed before the ShellRig base that holds the link it was given.
    std::unique_ptr<CKT43xDlg> window;
    SourceRig() {
        writeImage("KT430.img", test::kt430_mission_image());
        prompter.dialogAnswers = {test::chooseKT430()};
        window = std::make_unique<CKT43xDlg>(link);
        window->OnInitDialog();
        detect(*window);
    }
};

TEST(SelectSource, WrongSizedFilesAreRefusedAndTheDialogStays) {
    // The sizes lie one byte either side of 6144, so a file that is just too short and one that is
    // just too long are both tried.
    for (std::size_t size : {6143u, 6145u}) {
        SourceRig rig;
        const auto path = rig.folder.path / "bad.hex";
        // The temporary stream is closed at the end of this statement, so the file has its full
        // size on disk before the dialog looks at it.
        std::ofstream(path, std::ios::binary) << std::string(size, '\x07');
        rig.prompter.dialogAnswers = {test::selectSource(true, QString::fromStdString(path.string()), true)};
        rig.window->OnSelectSource();
        // An assertion rather than an expectation, because messages[0] is read next.
        ASSERT_EQ(rig.prompter.messages.size(), 1u);
        EXPECT_EQ(rig.prompter.messages[0].text, "Valid filename needed");
        EXPECT_EQ(rig.prompter.messages[0].caption, "Using Data file as source");
        EXPECT_EQ(rig.prompter.messages[0].icon, QMessageBox::Warning);
        EXPECT_FALSE(rig.window->pollTimer().isActive());  // the pages stay
        // The refused bytes must not reach the transport, not even in part: the image loaded at
        // the start is still whole.
        EXPECT_EQ(rig.link.transport.file_image(), test::kt430_mission_image());
    }
}

TEST(SelectSource, ImageFileBecomesTheSourceAndAsksForANewRead) {
    SourceRig rig;
    // The second file holds the other model's image, so a change of source shows in the bytes and
    // not just in the file name.
    rig.writeImage("other.hex", test::kt431_mission_image());
    const QString path = QString::fromStdString((rig.folder.path / "other.hex").string());
    rig.prompter.dialogAnswers = {test::selectSource(true, path, true)};
    rig.window->OnSelectSource();
    EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
    EXPECT_EQ(rig.link.transport.file_image(), test::kt431_mission_image());
    EXPECT_EQ(rig.window->lastImageFile(), path);
    EXPECT_TRUE(rig.window->pollTimer().isActive());  // the model is found again
    // Runs the detection that the new source asked for. The remembered file name has to survive
    // it, because the dialog is filled from it below.
    ShellRig::detect(*rig.window);
    EXPECT_EQ(rig.window->lastImageFile(), path);

    // The next time the dialog opens it shows the current source.
    rig.prompter.dialogAnswers = {[&](QDialog& dialog) {
        EXPECT_TRUE(ctrl<QRadioButton>(dialog, 1085)->isChecked());
        EXPECT_EQ(ctrl<QLineEdit>(dialog, 1086)->text(), path);
        // Ends the scripted dialog as a cancel, after its opening state has been checked.
        return QDialog::Rejected;
    }};
    // Kept to compare addresses: after a cancel the very same page object must be shown, not a
    // rebuilt one.
    const CTabPageDialog* shown = rig.window->shownPage();
    rig.window->OnSelectSource();
    EXPECT_FALSE(rig.window->pollTimer().isActive());
    EXPECT_EQ(rig.window->shownPage(), shown);  // cancelled: the pages stay
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(SelectSource, FileUsedFillsTheNameFromTheFileDialog) {
    CSelectSourceDlg dialog(true, "", true);
    // Nothing passes the prompter to the dialog, yet the file requests arrive here while it
    // exists, so it has to be built before OnFileUsed is called.
    test::ScriptedPrompter prompter;
    // The first name has no extension and gets the default one: /data/dump1 becomes
    // /data/dump1.hex. The nullopt plays a cancelled file dialog.
    prompter.fileAnswers = {QString("/data/dump1"), std::nullopt};
    dialog.OnFileUsed();
    EXPECT_EQ(ctrl<QLineEdit>(dialog, 1086)->text(), "/data/dump1.hex");
    dialog.OnFileUsed();  // cancelled: the name stays
    EXPECT_EQ(ctrl<QLineEdit>(dialog, 1086)->text(), "/data/dump1.hex");
    // Two requests show that the second call did ask, so the unchanged name comes from the cancel
    // and not from a skipped dialog.
    ASSERT_EQ(prompter.fileRequests.size(), 2u);
    const auto& r = prompter.fileRequests[0];
    EXPECT_EQ(r.title, "Use File as Data Source");
    EXPECT_EQ(r.initialName, "DataDump.hex");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].label, "Data files *.hex");
    EXPECT_EQ(r.filters[1].pattern, "*.*");
    EXPECT_EQ(r.defaultExtension, "hex");
}

TEST(SelectSource, DeviceWithoutAPortAsksForOneAndCancelKeepsTheImage) {
    SourceRig rig;
    // Two dialogs open in turn: Select Source is answered with the device, and as no port is open
    // the interface question follows and is cancelled.
    rig.prompter.dialogAnswers = {test::selectSource(false, "", false), test::cancelInterface()};
    rig.window->OnSelectSource();
    EXPECT_EQ(rig.prompter.dialogTitles.back(), "Select KT430/31 Interface");
    EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
    EXPECT_TRUE(rig.window->autoPoll());
    // Unlike a cancel in Select Source itself, this path leaves the poll timer running, on the
    // image that is still the source.
    EXPECT_TRUE(rig.window->pollTimer().isActive());
}

TEST(DeviceNotFound, RetryExitProgramAndEscape) {
    test::ScriptedPrompter prompter;
    // One answer for each call below, in this order: button 1 gives Retry, button 1013 gives
    // ExitProgram, and the last one closes the dialog by key.
    prompter.dialogAnswers = {
        test::click({1}),
        test::click({1013}),
        [](QDialog& dialog) {
            // The dialog is shown first so that Escape meets it as a user would. The rejected
            // result must count as ExitProgram, the same as button 1013.
            dialog.show();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &escape);
            return dialog.result();
        },
    };
    EXPECT_EQ(askDeviceNotFound(), DeviceNotFoundAnswer::Retry);
    EXPECT_EQ(askDeviceNotFound(), DeviceNotFoundAnswer::ExitProgram);
    EXPECT_EQ(askDeviceNotFound(), DeviceNotFoundAnswer::ExitProgram);
    EXPECT_EQ(prompter.dialogTitles, (std::vector<QString>(3, "Device Not Found")));
}

TEST(DeviceNotFound, SilentRecorderBringsTheQuestionAndExitClosesTheProgram) {
    ShellRig rig;
    rig.link.transport.route_to(DataSource::Kind::SerialPort);  // no port attached: every frame is lost
    // The real question is installed as the handler, so the whole path from a lost frame to the
    // user's answer is run.
    rig.link.queue.set_device_not_found_handler(askDeviceNotFound);
    int closeRequests = 0;
    rig.link.queue.set_close_request_handler([&] { ++closeRequests; });
    bool flagWhileAsked = false;
    rig.prompter.dialogAnswers = {[&](QDialog& dialog) {
        // Read while the question is open, since the flag is down again by the time the loop ends.
        // The checks below need both halves: raised during the question, cleared after it.
        flagWhileAsked = rig.link.queue.device_not_found();
        ctrl<QPushButton>(dialog, 1013)->click();
        return dialog.result();
    }};
    PageRead read(1, 1);
    // The engine needs a command in its queue to find out that nobody answers.
    read.queue(rig.link.queue);
    // At most 40 steps of 100, so 4000 on the test clock, for the attempts to run out. The loop
    // ends at the first close request, or gives up rather than hang.
    for (int i = 0; i < 40 && closeRequests == 0; ++i) {
        rig.link.queue.Cmd_Process();
        rig.clock.advance(100);
    }
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(flagWhileAsked);
    EXPECT_FALSE(rig.link.queue.device_not_found());
}

// A rig whose recorder memory holds a known pattern, so that a dump can be compared byte for byte.
// It starts on the image route, and tests that must interrupt a read call over_a_line first.
struct DumpRig : ShellRig {
    test::AnsweringPort line;
    DumpRig() {
        link.transport.route_to(DataSource::Kind::ImageFile);
        // Assigned through the returned reference, so the image is in place without any file being
        // written.
        link.transport.file_image() = test::patterned_image();
    }
    // The same memory behind a line, where a read takes a step per state, not one step in all.
    void over_a_line() {
        line.image = test::patterned_image();
        line.plug_into(link.transport);
    }
    // Only builds the name and creates nothing, so a test can use it to find out whether a dump
    // made the file.
    std::string path(const char* name) { return (folder.path / name).string(); }
};

TEST(MemoryDumpDialog, DumpsTheRecorderByteForByteAndSaysSaved) {
    DumpRig rig;
    // The first Ok accepts the warning before the dump, the second closes the message that reports
    // the saved file.
    rig.prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
    // Given without an extension on purpose: the dump must end up in dump.hex, which is the name
    // loaded below.
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("dump"))};
    CMemoryToFile dialog(rig.link.queue);
    // The dialog holds the queue from its construction, before any button is pressed, and must let
    // go of it when it ends.
    EXPECT_TRUE(rig.link.queue.held());
    EXPECT_EQ(dialog.timer().interval(), 10);
    // The warning and the file dialog are both answered inside this click. When it returns, the
    // read is set up and the timer drives the rest.
    ctrl<QPushButton>(dialog, 1058)->click();
    EXPECT_FALSE(ctrl(dialog, 2)->isEnabled());
    EXPECT_FALSE(ctrl(dialog, 1058)->isEnabled());
    int lastBar = 0;
    // Ticks by hand until the dialog stops its own timer. The limit of 1000 turns a dump that
    // never ends into a failed check instead of a hang.
    for (int i = 0; i < 1000 && dialog.timer().isActive(); ++i) {
        dialog.OnTimer();
        // Keeps the highest value seen, so the check for 190 does not depend on where the bar
        // stands after the last tick.
        lastBar = std::max(lastBar, ctrl<QProgressBar>(dialog, 1052)->value());
    }
    EXPECT_EQ(lastBar, 190);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(rig.link.queue.held());
    DeviceMemoryImage dumped{};
    // 0 means the file was loaded. Without that the comparison below would be against a zeroed
    // image.
    ASSERT_EQ(load_image_file(rig.path("dump.hex"), dumped), 0);
    EXPECT_EQ(dumped, test::patterned_image());
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_EQ(rig.prompter.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(rig.prompter.messages[1].text, QString::fromStdString(rig.path("dump.hex")) + " Saved.");
    EXPECT_EQ(rig.prompter.messages[1].caption, "Hex Memory Image to File");
    const auto& request = rig.prompter.fileRequests.at(0);
    EXPECT_EQ(request.title, "Save The KT43x Hex Dump Data File");
    EXPECT_EQ(request.initialName, "datadump.hex");
    EXPECT_EQ(request.filters.at(0).label, "Hex files *.hex");
}

TEST(MemoryDumpDialog, EscapeAndTheCloseBoxDoNothingWhileReading) {
    DumpRig rig;
    // Needed so that 20 ticks leave the read unfinished. On the image route it would already be
    // over when the keys arrive.
    rig.over_a_line();
    rig.prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("dump.hex"))};
    CMemoryToFile dialog(rig.link.queue);
    dialog.show();
    ctrl<QPushButton>(dialog, 1058)->click();
    for (int i = 0; i < 20; ++i) dialog.OnTimer();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    // QWidget::close() returns false when the close event is ignored, which is how the close box
    // is refused.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(rig.link.queue.held());
    // The refused keys must not have disturbed the read: the same dump runs on to its end and the
    // file holds the whole pattern.
    for (int i = 0; i < 1000 && dialog.timer().isActive(); ++i) dialog.OnTimer();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    DeviceMemoryImage dumped{};
    ASSERT_EQ(load_image_file(rig.path("dump.hex"), dumped), 0);
    EXPECT_EQ(dumped, test::patterned_image());
}

TEST(MemoryDumpDialog, AReadLeftInTheQueueOutlivesTheDialog) {
    DumpRig rig;
    rig.over_a_line();
    // One answer is enough, for the warning. The message about a saved file is never reached.
    rig.prompter.messageAnswers = {QMessageBox::Ok};
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("dump.hex"))};
    {
        // Lives in its own scope so that it is destroyed with commands still queued, which is the
        // case under test.
        CMemoryToFile dialog(rig.link.queue);
        ctrl<QPushButton>(dialog, 1058)->click();
        for (int i = 0; i < 20; ++i) dialog.OnTimer();
    }
    // Another page drives the engine on: the rest of the read lands in storage the queue keeps.
    ASSERT_GT(rig.link.queue.pending_commands(), 0u);
    for (int i = 0; i < 2000 && rig.link.queue.pending_commands() > 0; ++i) rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    // The read ends, but the dialog that would have saved it is gone, so no file may appear.
    EXPECT_FALSE(std::filesystem::exists(rig.path("dump.hex")));
}

TEST(MemoryDumpDialog, ExitProgramDuringADumpWritesNoFileAndStopsTheEngine) {
    DumpRig rig;
    rig.link.transport.route_to(DataSource::Kind::SerialPort);  // no port attached: the recorder never answers
    rig.link.queue.set_device_not_found_handler(askDeviceNotFound);
    int closeRequests = 0;
    rig.link.queue.set_close_request_handler([&] { ++closeRequests; });
    rig.prompter.messageAnswers = {QMessageBox::Ok};
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("dump.hex"))};
    rig.prompter.dialogAnswers = {test::click({1013})};
    CMemoryToFile dialog(rig.link.queue);
    ctrl<QPushButton>(dialog, 1058)->click();
    // 400 steps of 10 cover the same 4000 on the clock as 40 steps of 100. The loop does not stop
    // at the close request, so a second question would show up in the recorded titles.
    for (int i = 0; i < 400; ++i) {
        dialog.OnTimer();
        rig.clock.advance(10);
    }
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(rig.prompter.dialogTitles, std::vector<QString>{"Device Not Found"});  // asked once, not again
    // The queue has to stay in its closing state, or the ticks after the answer would start the
    // search for the recorder again.
    EXPECT_TRUE(rig.link.queue.closing());
    EXPECT_FALSE(std::filesystem::exists(rig.path("dump.hex")));
}

TEST(MemoryDumpDialog, CancellingTheWarningOrTheFileSendsNothing) {
    for (bool atWarning : {true, false}) {
        DumpRig rig;
        // The first round cancels at the warning. The second accepts it and cancels at the file
        // dialog, which nullopt stands for.
        rig.prompter.messageAnswers = {atWarning ? QMessageBox::Cancel : QMessageBox::Ok};
        rig.prompter.fileAnswers = {std::nullopt};
        CMemoryToFile dialog(rig.link.queue);
        ctrl<QPushButton>(dialog, 1058)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
        EXPECT_FALSE(rig.link.queue.held());
        // Shows how far each round got: a cancelled warning must end things before a file name is
        // asked for, so 0 requests, against 1 in the second round.
        EXPECT_EQ(rig.prompter.fileRequests.size(), atWarning ? 0u : 1u);
    }
}

// A key held from the dialog before (Enter on the warning and the file dialog
// would take their defaults) must not start a dump that ends the mission.
TEST(MemoryDumpDialog, KeysThatAreNotAPressOfSaveStartNothing) {
    // A fresh Space is left out of the table, because on a focused button that is a real press.
    // Space appears here just as an auto-repeat, the sign of a key still held down.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, false},
        {Qt::Key_Space, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        DumpRig rig;
        // Both answers are ready, so that a key which did start a dump would get through the
        // prompts and be caught by the checks below.
        rig.prompter.messageAnswers = {QMessageBox::Ok};
        rig.prompter.fileAnswers = {QString::fromStdString(rig.path("dump.hex"))};
        CMemoryToFile dialog(rig.link.queue);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // focusWidget() is null when no child has the focus, and the keys then go to the dialog
        // itself.
        QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        QCoreApplication::sendEvent(focus, &press);
        // Qt push buttons act on Space when it is released, so sending the press alone would not
        // prove anything for that row.
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), c.autoRepeat);
        QCoreApplication::sendEvent(focus, &release);
        EXPECT_TRUE(rig.prompter.messages.empty()) << c.key;
        EXPECT_TRUE(ctrl(dialog, 1058)->isEnabled()) << c.key;
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << c.key;
    }
}

TEST(MemoryDumpDialog, AFileThatCannotBeWrittenIsReported) {
    DumpRig rig;
    rig.prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
    // The folder is never created, so opening the file fails although the read itself succeeds.
    rig.prompter.fileAnswers = {QString::fromStdString(rig.path("missing-folder/x.hex"))};
    CMemoryToFile dialog(rig.link.queue);
    ctrl<QPushButton>(dialog, 1058)->click();
    for (int i = 0; i < 1000 && dialog.timer().isActive(); ++i) dialog.OnTimer();
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_TRUE(rig.prompter.messages[1].text.startsWith("Could not write"));
    EXPECT_EQ(rig.prompter.messages[1].icon, QMessageBox::Critical);
    // A failed write must release the queue just as a good one does, or other pages could not read
    // any more.
    EXPECT_FALSE(rig.link.queue.held());
}

TEST(SaveFile, DefaultExtensionAndCancel) {
    test::ScriptedPrompter prompter;
    // One answer for each of the four calls below: a name without an extension, one with a
    // different history but its own extension, a cancel, and a name of kMaxPathLength characters.
    prompter.fileAnswers = {QString("/tmp/Datalog"), QString("/tmp/old.txt"), std::nullopt,
                            QString(kMaxPathLength, 'x')};
    QString path = "unchanged";
    EXPECT_EQ(SaveFileDialog(path, "Save The Device Data File", "Datalog.txt",
                             {{"Text files *.txt", "*.txt"}}, "txt"),
              1);
    EXPECT_EQ(path, "/tmp/Datalog.txt");
    EXPECT_EQ(SaveFileDialog(path, "t", "n", {}, "txt"), 1);
    EXPECT_EQ(path, "/tmp/old.txt");
    // Reset so that the last check can tell that neither failing call wrote to the path.
    path = "unchanged";
    EXPECT_EQ(SaveFileDialog(path, "t", "n", {}, "txt"), -1);
    EXPECT_EQ(SaveFileDialog(path, "t", "n", {}, "txt"), -1);  // longer than a path may be
    EXPECT_EQ(path, "unchanged");
}

TEST(SaveFile, AllFilesListsNamesWithoutADotToo) {
    // As a wildcard, *.* needs a dot, so a file called README would not be listed. That one
    // pattern becomes *, while *.hex is passed on as it is.
    EXPECT_EQ(ui::nameFilter({"All Files *.*", "*.*"}), "All Files *.* (*)");
    EXPECT_EQ(ui::nameFilter({"Hex files *.hex", "*.hex"}), "Hex files *.hex (*.hex)");
}

TEST(OutputWindowTest, LinesHideAndCreateOnce) {
    // With no window yet the line is dropped, not kept for later: the text compared below does not
    // contain it.
    OutputWindow::appendLine("before it exists");
    EXPECT_EQ(OutputWindow::instance(), nullptr);
    // One owner is added here and released at the end. The window lives between the two.
    OutputWindow::addOwner();
    OutputWindow::create(nullptr, QRect(10, 10, 290, 290));
    OutputWindow* window = OutputWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Debug");
    OutputWindow::appendLine("PAGE 5 REFRESH");
    OutputWindow::appendLine("This is a test");
    EXPECT_EQ(window->text(), "PAGE 5 REFRESH\nThis is a test");
    // Closing just hides the window. The instance and its lines stay, which show(true) relies on
    // below.
    window->close();
    EXPECT_FALSE(window->isVisible());
    // A second create keeps the existing window, so its text is not lost.
    OutputWindow::create(nullptr, QRect(50, 50, 100, 100));
    EXPECT_EQ(OutputWindow::instance(), window);
    OutputWindow::show(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->text(), "PAGE 5 REFRESH\nThis is a test");
    // Releasing the last owner takes the window away, so the local pointer must not be used after
    // this.
    OutputWindow::releaseOwner();
    EXPECT_EQ(OutputWindow::instance(), nullptr);
}

}  // namespace
}  // namespace kt43x
