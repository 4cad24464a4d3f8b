/*
 * Checks the bounded first-in, first-out store of write requests without a port or threads.
 * Requests go in with push(), are looked at with front() and removed with pop(), so reading and
 * removing are separate steps. The tests cover order, the bytes each kind sends, and behaviour
 * when empty, full and cleared.
 */
#include "link/serial_request_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace kt43x {
namespace {

using Kind = WriteRequest::Kind;

// Copies the bytes to be sent into a vector that can be compared; for a one-byte request this is
// shorter than the stored array.
std::vector<std::uint8_t> frame_of(const WriteRequest& r) { return {r.frame().begin(), r.frame().end()}; }

TEST(WriteRequestStore, HandsOutRequestsOldestFirstWithTheirFrames) {
    WriteRequestStore store;
    EXPECT_FALSE(store.front().has_value());
    ASSERT_TRUE(store.push({Kind::ThreeBytes, {0x33, 0x17, 0xE0}}));
    // The two 0x99 bytes are filler that must not appear in the frame: only A5 is expected.
    ASSERT_TRUE(store.push({Kind::OneByte, {0xA5, 0x99, 0x99}}));
    ASSERT_TRUE(store.push({Kind::ThreeBytes, {0x22, 0x0E, 0x40}}));
    const std::vector<std::vector<std::uint8_t>> expected = {{0x33, 0x17, 0xE0}, {0xA5}, {0x22, 0x0E, 0x40}};
    for (const auto& frame : expected) {
        const auto r = store.front();
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(frame_of(*r), frame);
        EXPECT_EQ(frame_of(*store.front()), frame);  // peeking does not take it
        store.pop();
    }
    EXPECT_FALSE(store.front().has_value());
    store.pop();  // on an empty store: nothing happens
    EXPECT_FALSE(store.front().has_value());
}

TEST(WriteRequestStore, RefusesBothKindsWhenFullAndTakesMoreOnceRoomIsMade) {
    WriteRequestStore store;
    // Wrap the slots once so that fullness is tested away from slot 0.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(store.push({Kind::OneByte, {0x55}}));
    for (int i = 0; i < 10; ++i) store.pop();
    // Alternates the kinds and numbers each request in its first byte, so that the drain below can
    // verify the order.
    for (std::size_t i = 0; i < WriteRequestStore::kCapacity; ++i)
        ASSERT_TRUE(store.push({i % 2 ? Kind::OneByte : Kind::ThreeBytes, {static_cast<std::uint8_t>(i)}}))
            << i;
    // A refusal must also leave the stored requests untouched; an 0xEE that got in would surface
    // during the drain.
    EXPECT_FALSE(store.push({Kind::OneByte, {0xEE}}));
    EXPECT_FALSE(store.push({Kind::ThreeBytes, {0xEE, 0xEE, 0xEE}}));

    store.pop();
    EXPECT_TRUE(store.push({Kind::OneByte, {0xFF}}));
    EXPECT_FALSE(store.push({Kind::OneByte, {0xEE}}));
    // Starts at 1 because request 0 was popped to make room. The cast matches the one used when
    // filling, so numbers above 255 would wrap alike.
    for (std::size_t i = 1; i < WriteRequestStore::kCapacity; ++i) {
        ASSERT_EQ(store.front()->bytes[0], static_cast<std::uint8_t>(i));
        store.pop();
    }
    EXPECT_EQ(frame_of(*store.front()), std::vector<std::uint8_t>{0xFF});

    store.clear();
    EXPECT_FALSE(store.front().has_value());
    // After clear() the full capacity must be available again, although one request was still
    // stored.
    for (std::size_t i = 0; i < WriteRequestStore::kCapacity; ++i) ASSERT_TRUE(store.push({}));
    EXPECT_FALSE(store.push({}));
}

}  // namespace
}  // namespace kt43x
