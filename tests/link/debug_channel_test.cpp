/*
 * Checks that messages printed to a debug channel reach a viewer bound in the same folder, and
 * that the channel gives up quietly when they can't. The usual order is to prepare the folder,
 * bind the viewer and only then print, because a first message with nobody bound turns the channel
 * off for good. The datagram encoding is tested separately at the end, with no folder or viewer
 * involved.
 */
#include "link/debug_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/bounded_call.h"
#include "support/debug_viewer.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using Viewer = test::DebugViewer;

TEST(DebugChannel, MessageCarriesLevelTextAndByteCount) {
    test::TempFolder folder;
    ASSERT_TRUE(DebugChannel::prepare_folder(folder.path));
    Viewer viewer(folder.path);
    ASSERT_TRUE(viewer.bound());
    DebugChannel channel(folder.path);
    channel.print(3, "Cmd_Insert %s", "CMD_READ_PAGE");
    const auto m = viewer.next();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->level, 3);
    EXPECT_EQ(m->text, "Cmd_Insert CMD_READ_PAGE");
    // The count includes the terminating zero: this text has 24 characters, so the message reports
    // 25.
    EXPECT_EQ(m->byte_count, static_cast<int>(m->text.size()) + 1);
}

TEST(DebugChannel, LongMessageIsCutToTheBuffer) {
    test::TempFolder folder;
    ASSERT_TRUE(DebugChannel::prepare_folder(folder.path));
    Viewer viewer(folder.path);
    DebugChannel channel(folder.path);
    channel.print(0, "%s", std::string(500, 'x').c_str());
    const auto m = viewer.next();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, std::string(DebugChannel::kBufferSize - 1, 'x'));
    EXPECT_EQ(m->byte_count, static_cast<int>(DebugChannel::kBufferSize));
}

TEST(DebugChannel, NoViewerSwitchesItOffForTheRestOfTheRun) {
    test::TempFolder folder;
    ASSERT_TRUE(DebugChannel::prepare_folder(folder.path));
    DebugChannel channel(folder.path);
    channel.print(1, "nobody listens");
    EXPECT_FALSE(channel.enabled());
    // This viewer binds only after the failed print. A channel that tried again on every message
    // would reach it, and quiet() would then be false.
    Viewer late(folder.path);
    channel.print(1, "still nobody");
    EXPECT_TRUE(late.quiet());
}

TEST(DebugChannel, ViewerThatDoesNotReadOnlyLosesMessages) {
    test::TempFolder folder;
    ASSERT_TRUE(DebugChannel::prepare_folder(folder.path));
    // Held in an optional so that the second callback below can destroy the viewer and so release
    // a send stuck on it. If that had been needed, has_value() would be false afterwards.
    std::optional<Viewer> viewer(std::in_place, folder.path);
    ASSERT_TRUE(viewer->bound());
    DebugChannel channel(folder.path);
    // Far more than a socket queues: a waiting send would never come back.
    EXPECT_TRUE(test::returns_without_blocking(
        [&] {
            for (int i = 0; i < 5000; ++i) channel.print(1, "Reader Thread %d", i);
        },
        [&] { viewer.reset(); }));
    ASSERT_TRUE(viewer.has_value());
    EXPECT_TRUE(channel.enabled());
    auto first = viewer->next(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->text, "Reader Thread 0");
    // Empties the queue first, or the next read would return an older "Reader Thread" line instead
    // of the new message.
    while (viewer->next(0)) {
    }
    channel.print(2, "caught up");
    const auto later = viewer->next();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->text, "caught up");
}

TEST(DebugChannel, FolderOthersCanEnterIsNotTrusted) {
    test::TempFolder folder;
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    EXPECT_FALSE(DebugChannel::prepare_folder(folder.path));
    Viewer viewer(folder.path);
    DebugChannel channel(folder.path);
    channel.print(1, "secret");
    EXPECT_FALSE(channel.enabled());
    EXPECT_TRUE(viewer.quiet());
}

TEST(DebugChannel, PrepareCreatesAPrivateFolder) {
    test::TempFolder parent;
    const std::string folder = (parent.path / "kt43x").string();
    ASSERT_TRUE(DebugChannel::prepare_folder(folder));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The second call meets an existing folder with mode 0700 and has to accept it.
    EXPECT_TRUE(DebugChannel::prepare_folder(folder));
}

TEST(DebugChannel, MalformedDatagramsAreRejected) {
    auto good = encode_debug_message(2, "Read_Page ok");
    EXPECT_TRUE(decode_debug_message(good).has_value());
    // Each variant spoils one thing in the same good datagram, so a refusal can only come from
    // that change.
    auto short_count = good;
    short_count[4] = 3;
    EXPECT_FALSE(decode_debug_message(short_count).has_value());
    auto no_zero = good;
    no_zero.back() = 'x';
    EXPECT_FALSE(decode_debug_message(no_zero).has_value());
    EXPECT_FALSE(decode_debug_message(std::span(good).first(5)).has_value());
}

}  // namespace
}  // namespace kt43x
