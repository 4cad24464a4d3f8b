/*
 * Checks when queued bytes fall due, using made-up microsecond times instead of a real clock. push
 * queues an answer, due shows the bytes whose time has come without removing them, consume removes
 * them, and next_due gives the time of the next one or nothing when the queue is empty.
 */
#include "emulator/paced_output.h"

#include <gtest/gtest.h>

namespace kt43x::emu {
namespace {

TEST(PacedOutput, BytesAreDueAsA9600BaudLineSendsThem) {
    PacedOutput out(9600);
    const std::vector<std::uint8_t> answer(34, 0xAB);
    out.push(answer, 1'000'000);
    // Ten bits a byte: 1041.67 us each, 34 bytes in 35.4 ms.
    EXPECT_EQ(out.next_due(), 1'001'042);
    // Due times round up: 1041.67 becomes 1042, so a byte never shows early.
    EXPECT_TRUE(out.due(1'001'041).empty());
    EXPECT_EQ(out.due(1'001'042).size(), 1u);
    EXPECT_EQ(out.due(1'002'084).size(), 2u);
    EXPECT_EQ(out.due(1'035'416).size(), 33u);
    EXPECT_EQ(out.due(1'035'417).size(), 34u);
}

TEST(PacedOutput, ConsumedBytesLeaveAndTheRestWait) {
    PacedOutput out(9600);
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    out.push(bytes, 0);
    EXPECT_EQ(out.due(3000), (std::vector<std::uint8_t>{1, 2}));
    out.consume(1);
    EXPECT_EQ(out.due(3000), (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(out.next_due(), 2084);
    // Asking for more than the two bytes left just empties the queue.
    out.consume(5);
    EXPECT_FALSE(out.next_due());
}

TEST(PacedOutput, ASecondAnswerQueuesBehindTheFirst) {
    PacedOutput out(9600);
    const std::vector<std::uint8_t> first(2, 1), second(2, 2);
    out.push(first, 0);
    out.push(second, 1000);  // the line is still busy until 2083 us
    out.consume(out.due(2084).size());
    // The third byte on the line ends at 3 * 1041.67 = 3125, not at 1000 + 1042.
    EXPECT_EQ(out.next_due(), 3125);

    // Once the line has been idle, the next answer starts from its own time.
    out.consume(out.due(10'000).size());
    out.push(first, 50'000);
    EXPECT_EQ(out.next_due(), 51'042);
}

TEST(PacedOutput, NoPacingSendsAtOnce) {
    PacedOutput out(0);
    const std::vector<std::uint8_t> answer(34, 0);
    out.push(answer, 500);
    EXPECT_EQ(out.due(500).size(), 34u);
}

TEST(PacedOutput, ClearDropsWhatWaits) {
    PacedOutput out(9600);
    const std::vector<std::uint8_t> answer(34, 0);
    out.push(answer, 0);
    out.clear();
    EXPECT_FALSE(out.next_due());
    out.push(answer, 10);
    // clear also frees the line: 10 + 1041.67 rounds up to 1052, with no wait for the dropped
    // bytes.
    EXPECT_EQ(out.next_due(), 1052);
}

}  // namespace
}  // namespace kt43x::emu
