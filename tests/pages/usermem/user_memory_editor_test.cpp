// The user memory editors' logic against a recorder behind the port.
#include "pages/usermem/user_memory_editor.h"

#include <gtest/gtest.h>

#include "usermem_rig.h"

namespace kt43x {
namespace {

// The list is copied without a bound, so it must not be longer than the array. The bytes it does
// not reach stay zero.
UserMemoryBytes bytesOf(std::initializer_list<std::uint8_t> bytes) {
    UserMemoryBytes out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// Text past kPageSize is cut and shorter text is padded with zeros, so "ABC" gives three letters
// and then zeros to the end.
UserMemoryBytes bytesOf(const std::string& text) {
    UserMemoryBytes out{};
    std::copy_n(text.begin(), std::min(text.size(), kPageSize), out.begin());
    return out;
}

// Ticks until a read has arrived, or a bound runs out.
bool ticksUntilRead(UserMemoryEditor& editor) {
    // The bound has to leave room for a save's 32 writes and the read back. A read that never
    // arrives then fails an assertion instead of hanging the test.
    for (int i = 0; i < 100; ++i)
        if (editor.tick()) return true;
    return false;
}

TEST(UserMemoryText, UnprintableBytesShowAsDotsAndSurviveUnlessEdited) {
    const UserMemoryBytes mixed = bytesOf({'A', 0x01, 'B', 0xE9, 0x7F});
    const struct {
        const char* name;
        UserMemoryBytes from;
        std::string typed;
        UserMemoryBytes want;
    } cases[] = {
        {"untouched", mixed, "A.B..", mixed},
        {"typed at the end", mixed, "A.B..x", bytesOf({'A', 0x01, 'B', 0xE9, 0x7F, 'x'})},
        {"typed at the start", mixed, "xA.B..", bytesOf({'x', 'A', 0x01, 'B', 0xE9, 0x7F})},
        {"a dot replaced", mixed, "AzB..", bytesOf({'A', 'z', 'B', 0xE9, 0x7F})},
        {"a dot typed", mixed, "A..B..", bytesOf({'A', 0x01, '.', 'B', 0xE9, 0x7F})},
        {"the end deleted", mixed, "A.B", bytesOf({'A', 0x01, 'B'})},
        {"all deleted", mixed, "", UserMemoryBytes{}},
        {"replaced", bytesOf("ABC"), "XYZ", bytesOf("XYZ")},
        {"what follows the first zero goes", bytesOf({'A', 'B', 0, 'C', 'D'}), "AB", bytesOf("AB")},
        {"32 characters", bytesOf(""), std::string(32, 'q'), bytesOf(std::string(32, 'q'))},
        {"more than 32 are cut", bytesOf(""), std::string(40, 'q'), bytesOf(std::string(32, 'q'))},
    };
    // Bytes on both sides of an edit keep their values. For "A..B.." over the shown "A.B..", the
    // first dot still stands for 0x01, the second is the typed one, and "B.." at the end keeps
    // 0xE9 and 0x7F.
    for (const auto& c : cases) EXPECT_EQ(user_memory_from_text(c.from, c.typed), c.want) << c.name;
    EXPECT_EQ(user_memory_shown_text(mixed), "A.B..");
    EXPECT_EQ(user_memory_shown_text(bytesOf(std::string(32, 'q'))), std::string(32, 'q'));
}

TEST(UserMemoryEditor, HoldsTheQueueWhileOpenAndReadsPageTwo) {
    test::UserMemoryRig rig;
    {
        UserMemoryEditor editor(rig.link.queue);
        EXPECT_TRUE(rig.link.queue.held());
        // The editor's hold makes the queue refuse this tick, so the read goes out only through
        // the editor's own tick().
        EXPECT_FALSE(rig.link.queue.engine_tick());  // a tab page's tick does nothing
        ASSERT_TRUE(ticksUntilRead(editor));
        // Page two starts at 2 * 32 = 64, which is the 0x40 that ends the frame.
        EXPECT_EQ(rig.port.frames, (std::vector<std::string>{"33 00 40"}));
        EXPECT_EQ(editor.edit(), bytesOf("ABC"));
        EXPECT_EQ(editor.last_read(), bytesOf("ABC"));
        EXPECT_FALSE(editor.read_requested());
        EXPECT_FALSE(editor.edited());
        EXPECT_FALSE(ticksUntilRead(editor));  // one read only
    }
    // The end of the scope destroyed the editor, and that alone gives the queue back to the other
    // ticks.
    EXPECT_FALSE(rig.link.queue.held());
    EXPECT_TRUE(rig.link.queue.engine_tick());
}

TEST(UserMemoryEditor, SaveWritesThe32BytesInOrderThenReadsThemBack) {
    test::UserMemoryRig rig;
    UserMemoryEditor editor(rig.link.queue);
    ASSERT_TRUE(ticksUntilRead(editor));
    // Drops the frame of the first read, so that the comparison below sees only what the save
    // sent.
    rig.port.frames.clear();
    editor.edit() = bytesOf("XYZ");
    EXPECT_TRUE(editor.edited());
    editor.save();
    // Only the writes are queued at this point. The read back joins them during later ticks and
    // goes out as the last frame.
    EXPECT_EQ(rig.link.queue.pending_commands(), 32u);
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(rig.port.frames, test::UserMemoryRig::saveFrames("XYZ"));
    EXPECT_EQ(rig.userMemory(), std::string("XYZ") + std::string(29, '\0'));
    EXPECT_EQ(editor.last_read(), bytesOf("XYZ"));
    EXPECT_FALSE(editor.edited());
}

TEST(UserMemoryEditor, ASaveWhileAReadIsOnItsWayIsReadBackAfterIt) {
    test::UserMemoryRig rig;
    UserMemoryEditor editor(rig.link.queue);
    editor.poll();  // the first read is queued, not yet sent
    editor.edit() = bytesOf("NEW");
    editor.save();
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(editor.last_read(), bytesOf("ABC"));  // the read that left first
    // The first read does not satisfy the request made by the save, because it was queued ahead of
    // the writes and shows the memory as it was before them.
    EXPECT_TRUE(editor.read_requested());
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(editor.last_read(), bytesOf("NEW"));
}

TEST(UserMemoryEditor, OnlyTheReadBackOfASaveTellsWhetherTheRecorderKeptIt) {
    using Check = UserMemoryEditor::SaveCheck;
    test::UserMemoryRig rig;
    UserMemoryEditor editor(rig.link.queue);
    editor.poll();  // the first read is queued, not yet sent
    editor.edit() = bytesOf("NEW");
    editor.save();
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(editor.take_save_check(), Check::None);  // the read that left before the writes
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(editor.take_save_check(), Check::Kept);
    EXPECT_EQ(editor.take_save_check(), Check::None);  // told once

    rig.port.silent = true;  // the recorder takes no more writes
    editor.edit() = bytesOf("LOST");
    editor.save();
    // Stops while one command is still queued, so the port answers again in time for the read
    // back. Should that command be the last write, it changes nothing: byte 31 is zero in both
    // "NEW" and "LOST".
    for (int i = 0; i < 100 && rig.link.queue.pending_commands() > 1; ++i) editor.tick();
    rig.port.silent = false;  // and answers the read back with what it holds
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(editor.last_read(), bytesOf("NEW"));
    EXPECT_EQ(editor.take_save_check(), Check::Differs);

    editor.request_read();
    ASSERT_TRUE(ticksUntilRead(editor));
    EXPECT_EQ(editor.take_save_check(), Check::None);  // a plain read confirms nothing
}

TEST(UserMemoryEditor, TheCloseTestEndsAtTheFirstZero) {
    test::UserMemoryRig rig;
    UserMemoryEditor editor(rig.link.queue);
    ASSERT_TRUE(ticksUntilRead(editor));
    editor.edit()[10] = 'Q';  // after the zero that ends "ABC"
    EXPECT_FALSE(editor.edited());
    // Replacing the zero at index 3 makes the text "ABCD", which differs from the "ABC" last read.
    editor.edit()[3] = 'D';
    EXPECT_TRUE(editor.edited());
    editor.edit()[3] = 0;
    editor.edit()[2] = 0;
    EXPECT_TRUE(editor.edited());  // shorter
}

TEST(UserMemoryEditor, NothingRunsWhileTheDeviceNotFoundQuestionIsOpen) {
    test::UserMemoryRig rig;
    rig.port.silent = true;
    UserMemoryEditor editor(rig.link.queue);
    int asked = 0;
    // The handler runs inside an outer tick() of the loop below, so the ticks it makes are nested
    // ones. They must neither report a read nor send a frame while the question waits for its
    // answer.
    rig.link.queue.set_device_not_found_handler([&] {
        ++asked;
        const std::size_t sent = rig.port.frames.size();
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(editor.tick());
        EXPECT_EQ(rig.port.frames.size(), sent);
        // The port answers again before Retry is returned, so the repeated read succeeds and the
        // question is not asked a second time.
        rig.port.silent = false;
        return DeviceNotFoundAnswer::Retry;
    });
    bool arrived = false;
    for (int i = 0; i < 100 && !arrived; ++i) {
        arrived = editor.tick();
        // Moves the rig's clock just past the answer deadline after each tick, so an unanswered
        // command times out without any real waiting.
        rig.trace.now += CommandQueue::kAnswerDeadlineMs + 1;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor.edit(), bytesOf("ABC"));
}

}  // namespace
}  // namespace kt43x
