// The live demo: the source dialogs start kt43x-emu on a pseudo-terminal and
// the program reads it over the serial port; the emulator ends with the
// program or when another source is chosen.
#include "app/live_demo.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QComboBox>
#include <QFile>
#include <QFileDevice>
#include <cerrno>

#include "app/main_window_ids.h"
#include "app/select_source_dialog.h"
#include "pages/common/page_ids.h"
#include "shell_rig.h"
#include "support/image_fixtures.h"
#include "support/pty_pair.h"
#include "widgets/icon_button.h"

namespace kt43x {
namespace {

using test::ShellRig;

// Signal 0 sends nothing and just asks whether the process exists. The test for pid > 0 comes
// first because kill() takes 0 and negative numbers as process groups. A zombie still counts as
// existing, so false means the process has been collected.
bool processAlive(qint64 pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) == 0; }

// Drives the start-up timer until the pages are built; the real emulator answers.
void detectOnTheLine(CKT43xDlg& window) {
    test::eventually([&] {
        // Calls the handler by hand and tries again until the timer stops, since the emulator is a
        // separate process that answers in its own time.
        window.OnPollTimer();
        return !window.pollTimer().isActive();
    });
}

// Clicks 1007 first to open the image half of the dialog, where the demo buttons are, then the
// button for the model asked for.
std::function<int(QDialog&)> chooseDemo(RecorderModel model) {
    return test::click({1007, model == RecorderModel::KT431 ? CSelectInterfaceDlg::kLiveDemoKT431Button
                                                            : CSelectInterfaceDlg::kLiveDemoKT430Button});
}

TEST(LiveDemo, StartsTheEmulatorReadsItAndEndsItWithTheProgram) {
    const struct {
        RecorderModel model;
        const char* title;
    } cases[] = {{RecorderModel::KT430, "KT430 Demo Software"},
                 {RecorderModel::KT431, "KT431 Demo Software"}};
    for (const auto& c : cases) {
        ShellRig rig;
        // A remembered port from before the demo. It must still be 2 at the end, which shows that
        // the demo's terminal was not stored in its place.
        rig.setProfile("Port", 2);
        qint64 pid = 0;
        {
            CKT43xDlg window(rig.link);
            // Has to come before OnInitDialog, which asks for the source and starts the emulator.
            window.setEmulatorProgram(KT43X_EMU);
            rig.prompter.dialogAnswers = {chooseDemo(c.model)};
            ASSERT_TRUE(window.OnInitDialog());
            ASSERT_TRUE(window.liveDemo().running());
            // Copied out because the window, and the demo with it, is gone when the process is
            // checked again.
            pid = window.liveDemo().processId();
            EXPECT_TRUE(processAlive(pid));
            EXPECT_TRUE(window.portOpen());
            EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::SerialPort);
            // Linux puts the program's end of a pseudo-terminal under /dev/pts/.
            EXPECT_TRUE(window.liveDemo().terminal().startsWith("/dev/pts/"));
            detectOnTheLine(window);
            // The title names the model that was read over the line, so this proves that the
            // emulator answered as the model chosen.
            EXPECT_EQ(window.windowTitle(), c.title);
            EXPECT_TRUE(rig.prompter.messages.empty());
        }
        // Collected, not left a zombie; the demo's port is not remembered.
        EXPECT_FALSE(processAlive(pid));
        // Set by the kill() inside processAlive just above. ESRCH means there is no such process,
        // while EPERM would mean one that exists but may not be signalled.
        EXPECT_EQ(errno, ESRCH);
        EXPECT_EQ(rig.profileValue("Port").toInt(), 2);
    }
}

// Without the port closing first, the terminal hanging up would be a serial failure ending this test.
TEST(LiveDemo, AnotherSourceEndsTheEmulator) {
    ShellRig rig;
    CKT43xDlg window(rig.link);
    window.setEmulatorProgram(KT43X_EMU);
    rig.prompter.dialogAnswers = {chooseDemo(RecorderModel::KT430)};
    ASSERT_TRUE(window.OnInitDialog());
    detectOnTheLine(window);
    // Kept so that the first emulator can still be looked up after the second has taken its place.
    const qint64 first = window.liveDemo().processId();

    // Select Source offers the demo of the model found, and another one.
    rig.prompter.dialogAnswers = {[](QDialog& dialog) {
        EXPECT_EQ(ui::findCtrl<QComboBox>(&dialog, CSelectSourceDlg::kLiveDemoModel)->currentText(), "KT430");
        ui::findCtrl<QRadioButton>(&dialog, CSelectSourceDlg::kLiveDemoRadio)->setChecked(true);
        // Index 1 is the KT431, as the window title shows after the new detection.
        ui::findCtrl<QComboBox>(&dialog, CSelectSourceDlg::kLiveDemoModel)->setCurrentIndex(1);
        ui::findCtrl<QPushButton>(&dialog, 1)->click();
        return dialog.result();
    }};
    window.OnSelectSource();
    const qint64 second = window.liveDemo().processId();
    // The old emulator must be gone by the time OnSelectSource returns, with no waiting here.
    EXPECT_FALSE(processAlive(first));
    EXPECT_TRUE(processAlive(second));
    EXPECT_TRUE(window.portOpen());
    EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::SerialPort);
    // The other model's window and pages.
    detectOnTheLine(window);
    EXPECT_EQ(window.windowTitle(), "KT431 Demo Software");
    // isVisibleTo() asks whether the button would show if the window did. The window is never
    // shown here, so isVisible() would be false in any case.
    EXPECT_TRUE(window.button(main_ctrl::kAdcButton)->isVisibleTo(&window));
    EXPECT_NE(window.page(page_id::kDatalogKT431), nullptr);

    rig.writeImage("other.hex", test::patterned_image());
    const QString file = QString::fromStdString((rig.folder.path / "other.hex").string());
    // Now leaves the demo for a file, which must end the emulator and close the port without
    // starting another.
    rig.prompter.dialogAnswers = {test::selectSource(true, file, true)};
    window.OnSelectSource();
    EXPECT_FALSE(window.liveDemo().running());
    EXPECT_FALSE(processAlive(second));
    EXPECT_FALSE(window.portOpen());
    EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
    EXPECT_TRUE(rig.prompter.messages.empty());
}

TEST(LiveDemo, AnEmulatorThatCannotRunIsReported) {
    ShellRig rig;
    // The file made under this name is empty and has no execute permission, so it is there to be
    // found but cannot be started.
    const std::string notProgram = (rig.folder.path / "kt43x-emu").string();
    { QFile(QString::fromStdString(notProgram)).open(QIODevice::WriteOnly); }
    // The rows fail at different points, one at finding the program and one at starting it. The
    // second text stops before the reason, which comes from the system, and is therefore matched
    // as a beginning.
    const struct {
        QString program;
        QString text;
    } cases[] = {
        {"", "The live demo could not start: kt43x-emu was not found beside the program."},
        {QString::fromStdString(notProgram), QString("The live demo could not start: %1 did not start: ")
                                                 .arg(QString::fromStdString(notProgram))},
    };
    for (const auto& c : cases) {
        auto& prompter = rig.prompter;
        // The rig is shared by both rows, so the records of the row before are cleared to keep the
        // counts right.
        prompter.messages.clear();
        prompter.dialogTitles.clear();
        CKT43xDlg window(rig.link);
        window.setEmulatorProgram(c.program);
        // The failed demo leads back to the same question, so a second answer is needed, and
        // cancelling it makes OnInitDialog return false.
        prompter.dialogAnswers = {chooseDemo(RecorderModel::KT431), test::cancelInterface()};
        EXPECT_FALSE(window.OnInitDialog());  // asked again, then cancelled
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_TRUE(prompter.messages[0].text.startsWith(c.text)) << prompter.messages[0].text.toStdString();
        EXPECT_EQ(prompter.messages[0].caption, "Live Demo");
        EXPECT_EQ(prompter.messages[0].icon, QMessageBox::Critical);
        // Two titles: the question was asked once more after the error, and then no further.
        EXPECT_EQ(prompter.dialogTitles.size(), 2u);
        EXPECT_FALSE(window.liveDemo().running());
    }
}

// From an image file, a demo that cannot start leaves no port: the device question comes, as for "Device".
TEST(LiveDemo, FailedDemoFromSelectSourceAsksForTheDevice) {
    ShellRig rig;
    rig.writeImage("KT430.img", test::patterned_image());
    CKT43xDlg window(rig.link);
    window.setEmulatorProgram("");
    rig.prompter.dialogAnswers = {test::chooseKT430()};
    ASSERT_TRUE(window.OnInitDialog());
    // The first answer picks the demo in Select Source. The second cancels the interface question
    // that follows the failure.
    rig.prompter.dialogAnswers = {
        [](QDialog& dialog) {
            ui::findCtrl<QRadioButton>(&dialog, CSelectSourceDlg::kLiveDemoRadio)->setChecked(true);
            ui::findCtrl<QPushButton>(&dialog, 1)->click();
            return dialog.result();
        },
        test::cancelInterface()};
    // Closes the error message of the failed demo, which comes between the two dialogs.
    rig.prompter.messageAnswers = {QMessageBox::Ok};
    window.OnSelectSource();
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].caption, "Live Demo");
    EXPECT_EQ(rig.prompter.dialogTitles.back(), "Select KT430/31 Interface");
    // Both answers were used, so both dialogs did open.
    EXPECT_TRUE(rig.prompter.dialogAnswers.empty());
    EXPECT_FALSE(window.portOpen());
    // The failed demo followed by a cancel leaves the image as the source, with automatic polling
    // still on.
    EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
    EXPECT_TRUE(window.autoPoll());
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(LiveDemo, FindsTheFirstFolderWithAnExecutableEmulator) {
    test::TempFolder root;
    const auto folder = [&](const char* name) {
        std::filesystem::create_directories(root.path / name);
        return QString::fromStdString((root.path / name).string());
    };
    // The four folders cover the cases: no file at all, a file that cannot be executed, and two
    // that can.
    const QString empty = folder("empty"), plain = folder("plain"), runs = folder("runs"),
                  also = folder("also");
    auto place = [](const QString& where, bool executable) {
        QFile file(where + "/kt43x-emu");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Permissions are set outright in both cases, so the result does not depend on the
        // defaults a new file gets.
        file.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                       : QFileDevice::ReadOwner);
    };
    place(plain, false);
    place(runs, true);
    place(also, true);
    // Passes over the folder with no file and the one whose file is not executable, then stops at
    // runs. The emulator in also would do as well but comes later, so the order of the list
    // decides.
    EXPECT_EQ(findEmulator({empty, plain, runs, also}), runs + "/kt43x-emu");
    EXPECT_EQ(findEmulator({empty, plain}), "");
    EXPECT_EQ(findEmulator({}), "");
}

}  // namespace
}  // namespace kt43x
