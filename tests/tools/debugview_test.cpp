// kt43x-debugview as its users run it: the real program on a folder of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include "link/debug_channel.h"
#include "support/debug_viewer.h"
#include "support/emu_process.h"
#include "support/pty_pair.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using emu::test::EmuProcess;

// Gives each test a prepared folder and two views of the viewer's socket: listening() tells
// whether a live process answers on it, socket_inode() whether the file is still the same one. A
// test needs both, since a killed viewer leaves a file that nobody answers on.
struct DebugView : ::testing::Test {
    test::TempFolder folder;
    std::string socket_path = (folder.path / DebugChannel::kSocketName).string();

    void SetUp() override { ASSERT_TRUE(DebugChannel::prepare_folder(folder.path)); }
    std::vector<std::string> viewer() const { return {KT43X_DEBUGVIEW, "--folder", folder.path.string()}; }
    // A viewer has bound the socket and is alive.
    bool listening() const {
        // Connecting a datagram socket fails when the path is missing or its owner is dead.
        // Nothing is sent, so these probes add no line to the viewer's output.
        const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socket_path.c_str());
        const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return connected;
    }
    // 0 stands for no file at the path.
    ino_t socket_inode() const {
        struct stat st {};
        return lstat(socket_path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    void say(const std::string& text) const {
        DebugChannel channel(folder.path);
        // The viewer shows the 2 as the prefix "[2] ". The text goes through "%s", so a percent
        // sign in it stays as it is.
        channel.print(2, "%s", text.c_str());
    }
};

TEST_F(DebugView, SecondViewerSaysSoAndLeavesTheFirstItsSocket) {
    EmuProcess first(viewer());
    ASSERT_TRUE(test::eventually([&] { return listening(); }));
    const ino_t inode = socket_inode();

    // It ends at once (its output closes) with a failure, instead of waiting for messages.
    EmuProcess second(viewer());
    EXPECT_EQ(second.first_line(), "");
    second.send_signal(SIGTERM);
    // A viewer stopped by SIGTERM exits with 0, as the first one does below, so 1 shows that the
    // second had already given up by itself.
    ASSERT_EQ(second.wait(), 1);
    // Run once more through run_command, which collects the error text.
    const auto r = test::run_command(viewer());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "kt43x-debugview: another viewer is running on " + socket_path + "\n");

    EXPECT_EQ(socket_inode(), inode);
    say("still the first");
    EXPECT_EQ(first.first_line(), "[2] still the first");
    first.send_signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(socket_inode(), 0u);  // it removes its own socket
}

TEST_F(DebugView, SocketOfAViewerThatDiedIsReplaced) {
    EmuProcess dead(viewer());
    ASSERT_TRUE(test::eventually([&] { return listening(); }));
    // SIGKILL leaves the viewer no chance to remove its socket: the file stays, but connecting to
    // it fails.
    dead.send_signal(SIGKILL);
    dead.wait();
    ASSERT_NE(socket_inode(), 0u);
    ASSERT_FALSE(listening());

    EmuProcess next(viewer());
    ASSERT_TRUE(test::eventually([&] { return listening(); }));
    say("hello");
    EXPECT_EQ(next.first_line(), "[2] hello");
}

TEST_F(DebugView, ViewerRemovesOnlyItsOwnSocket) {
    EmuProcess viewer_process(viewer());
    ASSERT_TRUE(test::eventually([&] { return listening(); }));
    // Someone else's socket takes the path while the viewer runs.
    ASSERT_EQ(unlink(socket_path.c_str()), 0);
    // Binds a new socket at the path just freed, while the first viewer still holds its unlinked
    // one.
    test::DebugViewer other(folder.path);
    ASSERT_TRUE(other.bound());
    // Taken before the signal, so a removal or replacement during the viewer's exit shows as a
    // changed number.
    const ino_t others = socket_inode();
    viewer_process.send_signal(SIGTERM);
    EXPECT_EQ(viewer_process.wait(), 0);
    EXPECT_EQ(socket_inode(), others) << "the viewer removed a socket that is not its own";

    say("for the other");
    // The inode shows that the file stayed; this shows that messages still reach its owner.
    const auto m = other.next();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, "for the other");
}

}  // namespace
}  // namespace kt43x
