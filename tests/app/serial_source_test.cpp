// The shell with a recorder on a serial port: a pseudo-terminal plays the recorder.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell_rig.h"
#include "link/link_requests.h"
#include "support/image_fixtures.h"
#include "support/pty_pair.h"

namespace kt43x {
namespace {

// Members are built in the order written and destroyed in reverse. The window takes rig.link in
// its initialiser, so rig must stand above it, and the window is then gone before the link it
// uses. Moving a member here changes both orders.
struct PortShell {
    test::PtyPair recorder;  // outlives the link, so the port closes before its line hangs up
    test::ShellRig rig;
    CKT43xDlg window{rig.link};
    DeviceMemoryImage memory = test::kt431_mission_image();

    // One page read as the window's timer drives it: the frame, the answer, the steps.
    std::vector<std::uint8_t> serveOnePage(const std::function<void()>& step) {
        // The first step makes the link send its three-byte request. The answer can only be made
        // afterwards, since it depends on the address in that request.
        step();
        const auto frame = recorder.receive(3);
        // The two bytes after 0x33 are a byte address, high byte first, and pages are 32 bytes:
        // 0x00 0xA0 is 160, so page 5 is answered. The size is tested first, so a short or absent
        // frame is never indexed and goes back to the caller, whose comparison then fails.
        if (frame.size() == 3 && frame[0] == 0x33)
            recorder.send(test::page_answer(memory, (frame[1] * 256 + frame[2]) / 32));
        // Bytes written to the pseudo-terminal reach the other end in their own time. The second
        // step must find all 34 of them queued, so wait for the count before taking it.
        test::eventually([&] { return rig.link.transport.com_in_queued() == 34; });
        step();
        return frame;
    }
};

TEST(SerialSource, ComPortDetectsTheRecorderAndIsRemembered) {
    PortShell shell;
    // The profile entry COM1 holds the device path, so choosing COM1 in the dialog opens the
    // pseudo-terminal. It has to be written before OnInitDialog, which opens the port.
    shell.rig.setProfile("COM1", QString::fromStdString(shell.recorder.path));
    shell.rig.prompter.dialogAnswers = {test::chooseCom(1)};
    ASSERT_TRUE(shell.window.OnInitDialog());
    EXPECT_TRUE(shell.window.portOpen());
    EXPECT_EQ(shell.rig.profileValue("Port").toInt(), 1);
    // Exactly one pause of 2000 ms after the open, recorded by the test clock. The next test holds
    // the time and looks inside this same wait.
    EXPECT_EQ(shell.rig.clock.pauses, std::vector<std::uint32_t>{2000});
    EXPECT_EQ(shell.rig.link.transport.route(), DataSource::Kind::SerialPort);

    shell.window.OnPollTimer();  // queue the detection read
    shell.window.OnPollTimer();  // and prepare it
    const auto frame = shell.serveOnePage([&] { shell.window.OnPollTimer(); });
    // Address 0x0020 is 32, the start of page 1: detection reads that page first.
    EXPECT_EQ(frame, (std::vector<std::uint8_t>{0x33, 0x00, 0x20}));
    test::ShellRig::detect(shell.window);
    EXPECT_EQ(shell.window.windowTitle(), "KT431 Demo Software");
}

// Choosing the port returns at once; until the port has settled the window
// says it is connecting (to assistive technology too) and sends nothing.
TEST(SerialSource, TheWindowShowsItIsConnectingWhileThePortSettles) {
    PortShell shell;
    // Set before OnInitDialog, so that the wait for the port stays pending instead of being passed
    // as a recorded pause, and the test can step through it with advance().
    shell.rig.clock.time_held = true;
    shell.rig.setProfile("COM1", QString::fromStdString(shell.recorder.path));
    shell.rig.prompter.dialogAnswers = {test::chooseCom(1)};
    ASSERT_TRUE(shell.window.OnInitDialog());
    EXPECT_TRUE(shell.rig.clock.pauses.empty());  // nothing slept
    const QString text = "Connecting to " + QString::fromStdString(shell.recorder.path) + "...";
    QLabel* connecting = shell.window.connectingLabel();
    ASSERT_NE(connecting, nullptr);
    const std::uint32_t opened = shell.rig.clock.tick_count();
    // The moment of opening, the middle of the wait and its last millisecond, as the port settles
    // at 2000.
    for (const std::uint32_t elapsed : {0u, 1000u, 1999u}) {
        // advance() takes a difference, not a time, so what has already passed is subtracted: the
        // three rounds move the clock by 0, 1000 and 999 ms.
        shell.rig.clock.advance(opened + elapsed - shell.rig.clock.tick_count());
        shell.window.OnPollTimer();
        EXPECT_TRUE(connecting->isVisibleTo(&shell.window)) << elapsed;
        EXPECT_EQ(connecting->text(), text);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(connecting);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Description), text);
        // Reading the recorder's end directly shows whether anything was sent. A result of 0 or -1
        // means no byte came; 1 would be the start of a frame.
        std::uint8_t byte = 0;
        EXPECT_LT(read(shell.recorder.master, &byte, 1), 1)
            << "a frame left " << elapsed << " ms after the open";
    }
    // 1999 + 1 = 2000 ms since the open, so this single millisecond is what ends the wait.
    shell.rig.clock.advance(1);
    shell.window.OnPollTimer();  // settled: the detection read is queued
    EXPECT_FALSE(connecting->isVisibleTo(&shell.window));
    // The tick above queued the read and this one prepares it. The frame leaves on the first step
    // inside serveOnePage.
    shell.window.OnPollTimer();
    EXPECT_EQ(shell.serveOnePage([&] { shell.window.OnPollTimer(); }),
              (std::vector<std::uint8_t>{0x33, 0x00, 0x20}));
}

TEST(SerialSource, BackFromAnImageFileToTheDeviceAndToTheBuiltInImage) {
    PortShell shell;
    shell.rig.setProfile("COM2", QString::fromStdString(shell.recorder.path));
    shell.rig.prompter.dialogAnswers = {test::chooseCom(2)};
    ASSERT_TRUE(shell.window.OnInitDialog());
    shell.window.OnPollTimer();
    shell.window.OnPollTimer();
    shell.serveOnePage([&] { shell.window.OnPollTimer(); });
    test::ShellRig::detect(shell.window);
    ASSERT_TRUE(shell.window.session().model.has_value());

    shell.rig.writeImage("other.hex", test::patterned_image());
    const QString file = QString::fromStdString((shell.rig.folder.path / "other.hex").string());
    // One answer for each of the three OnSelectSource calls below, in this order: image file,
    // device with auto poll, device without auto poll.
    shell.rig.prompter.dialogAnswers = {test::selectSource(true, file, true),
                                        test::selectSource(false, file, true),
                                        test::selectSource(false, file, false)};
    PageRead read(5, 5);
    // Starts a new read of page 5, as a finished one would still report done() from the source
    // before. Only the first queue step is taken here; the caller takes the two others, directly
    // or through serveOnePage.
    auto readPage5 = [&] {
        read = PageRead(5, 5);
        read.queue(shell.rig.link.queue);
        shell.rig.link.queue.Cmd_Process();
    };

    shell.window.OnSelectSource();  // the image file answers
    EXPECT_EQ(shell.rig.link.transport.route(), DataSource::Kind::ImageFile);
    readPage5();
    shell.rig.link.queue.Cmd_Process();
    shell.rig.link.queue.Cmd_Process();
    EXPECT_TRUE(read.done());
    EXPECT_TRUE(std::equal(read.page().begin(), read.page().end(), test::patterned_image().begin() + 5 * 32));

    shell.window.OnSelectSource();  // the recorder on the port again, no question asked
    EXPECT_EQ(shell.rig.link.transport.route(), DataSource::Kind::SerialPort);
    // The interface dialog at the start and two Select Source dialogs make three. A fourth would
    // mean that the port had been asked for again.
    EXPECT_EQ(shell.rig.prompter.dialogTitles.size(), 3u);
    readPage5();
    // 5 * 32 = 160 = 0x00A0, so the request for page 5 really went out on the port. The queue is
    // stepped directly here, without the window's timer.
    EXPECT_EQ(shell.serveOnePage([&] { shell.rig.link.queue.Cmd_Process(); }),
              (std::vector<std::uint8_t>{0x33, 0x00, 0xA0}));
    EXPECT_TRUE(read.done());
    EXPECT_TRUE(std::equal(read.page().begin(), read.page().end(), shell.memory.begin() + 5 * 32));

    shell.window.OnSelectSource();  // auto poll off: the built-in image answers
    EXPECT_EQ(shell.rig.link.transport.route(), DataSource::Kind::BuiltinImage);
    readPage5();
    shell.rig.link.queue.Cmd_Process();
    shell.rig.link.queue.Cmd_Process();
    EXPECT_TRUE(read.done());
    EXPECT_TRUE(std::equal(read.page().begin(), read.page().end(), shell.rig.link.transport.builtin_image().begin() + 5 * 32));
}

}  // namespace
}  // namespace kt43x
