/*
 * Runs a memory dump tick by tick against a simulated port that holds a patterned image, then
 * checks the frames sent and the bytes read back. begin() starts the dump and tick() moves it on
 * until it returns true. The dump sends a stop frame and reads 192 pages of 32 bytes. A last
 * control write may still be queued then, which the tests send with one more Cmd_Process.
 */
#include "link/memory_dump.h"

#include <gtest/gtest.h>

#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

struct DumpRig : test::PortRig {
    // Both registers steer the end of the dump: control supplies the value to write back, and
    // status can rule that write out.
    DumpRig(std::uint8_t control, std::uint8_t status) {
        port.image = test::patterned_image();
        port.image[reg::kControl] = control;
        port.image[reg::kStatus] = status;
    }
    // Ticks until the dump is complete; records the progress bar at each tick.
    std::vector<int> run(MemoryDump& dump) {
        std::vector<int> bars;
        dump.begin();
        // The bound of 1000 stops a dump that never completes. The completing tick records no bar.
        for (int i = 0; i < 1000 && !dump.tick(); ++i) bars.push_back(dump.progress_bar());
        return bars;
    }
};

TEST(MemoryDump, StopsReadsEverythingThenClearsStartEnable) {
    DumpRig rig(0x98, 0x20);
    MemoryDump dump(rig.link.queue);
    rig.run(dump);
    EXPECT_EQ(dump.image(), rig.port.image);
    rig.link.queue.Cmd_Process();  // the clean-up runs on the next engine step
    ASSERT_EQ(rig.port.frames.size(), 1u + 192u + 1u);
    EXPECT_EQ(rig.port.frames.front(), "22 14 00");
    EXPECT_EQ(rig.port.frames[1], "33 00 00");
    // The last page, 191, starts at byte 191 * 32 = 6112, which is 0x17E0.
    EXPECT_EQ(rig.port.frames[192], "33 17 E0");
    // 0x98 without the start enable bit 0x10 is 0x88.
    EXPECT_EQ(rig.port.frames.back(), "22 0E 88");
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

TEST(MemoryDump, ClearedMemoryKeepsItsStartEnable) {
    DumpRig rig(0x18, status::kMemoryCleared);
    MemoryDump dump(rig.link.queue);
    rig.run(dump);
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.port.frames.size(), 1u + 192u);
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

TEST(MemoryDump, EachDumpWritesBackItsOwnControlRegister) {
    DumpRig rig(0x18, 0x00);
    MemoryDump first(rig.link.queue);
    rig.run(first);
    rig.link.queue.Cmd_Process();
    rig.port.image[reg::kControl] = 0x10;  // roll-over switched off since
    MemoryDump second(rig.link.queue);
    rig.run(second);
    rig.link.queue.Cmd_Process();
    // 0x10 without bit 0x10 is 0x00. A value kept from the first dump, 0x18, would have given
    // 0x08.
    EXPECT_EQ(rig.port.frames.back(), "22 0E 00");
}

TEST(MemoryDump, ProgressBarStartsAtZeroAndHoldsAtItsEnd) {
    DumpRig rig(0x00, 0x00);
    MemoryDump dump(rig.link.queue);
    const auto bars = rig.run(dump);
    ASSERT_GT(bars.size(), 380u);
    EXPECT_EQ(bars.front(), 0);
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_EQ(bars.back(), MemoryDump::kProgressMaximum);
    // 190 is reached while pages 190 and 191 are still to come.
    const auto first_full = std::find(bars.begin(), bars.end(), MemoryDump::kProgressMaximum) - bars.begin();
    EXPECT_GE(bars.size() - first_full, 4u);
}

TEST(MemoryDump, NoStepWhileDeviceNotFoundIsOpen) {
    DumpRig rig(0x00, 0x00);
    MemoryDump dump(rig.link.queue);
    rig.port.silent = true;
    int asked = 0;
    // The handler runs while a tick of the dump is still under way, so the ticks made here are
    // nested and must neither send nor complete anything.
    rig.link.queue.set_device_not_found_handler([&] {
        ++asked;
        const std::size_t sent = rig.port.frames.size();
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(dump.tick());
        EXPECT_EQ(rig.port.frames.size(), sent);
        rig.port.silent = false;
        return DeviceNotFoundAnswer::Retry;
    });
    dump.begin();
    // Each tick is past the last answer's deadline.
    for (int i = 0; i < 1000 && !dump.tick(); ++i) rig.trace.now += CommandQueue::kAnswerDeadlineMs + 1;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dump.image(), rig.port.image);
}

}  // namespace
}  // namespace kt43x
