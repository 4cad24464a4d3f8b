/*
 * Checks queued commands against one table of the frames they put on the wire and the pauses that
 * must follow. The table is run by the blocking runner, by engine steps with the waits recorded as
 * events, and by engine steps on a clock that the test moves, where pauses are measured from the
 * send times. The remaining tests cover stale input, the bits changed by clear memory, and the
 * wait after a port is opened, the last on a pseudo-terminal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "link/link_requests.h"
#include "support/link_rig.h"
#include "support/pty_pair.h"

namespace kt43x {
namespace {

using Events = std::vector<std::string>;

// Bit 0x10 is set and bit 0x40 is clear, so commands that change them show it: clear memory sends
// 0xCA and clear start enable 0x8A, while the plain writes send 0x9A.
constexpr std::uint8_t kByte = 0x9A;
constexpr std::uint8_t kAddress = 0x29;
// The low byte 0x45 goes out first, then 0x23; the leading 1 is lost.
constexpr std::int32_t kDelay = 0x12345;  // only the low 16 bits leave
// The clock frames carry two decimal digits in each byte, so day 22 leaves as 0x22 and the year as
// 0x26. They run from the seconds up to the year, and the final 750 appears in none of them.
constexpr CalendarRecord kWhen{2026, 12, 2, 22, 13, 5, 9, 750};

// Queues a case's commands; end mission reports to the completion.
using Queueing = std::function<void(CommandQueue&, const Completion&)>;

const struct {
    const char* name;
    Queueing queue;
    Events wire;  // frames with the pauses that must pass after them, as the tools' runner waits them
    bool ends_mission = false;
} kCases[] = {
    {"begin mission",
     [](CommandQueue& q, const Completion&) { queue_begin_mission(q, kByte); },
     {"22 0D 9A"}},
    {"end mission",
     [](CommandQueue& q, const Completion& done) { queue_end_mission(q, &done); },
     {"22 14 00"},
     true},
    {"clear memory",
     [](CommandQueue& q, const Completion&) { queue_clear_memory(q, kByte); },
     {"22 0E CA", "pause 40", "A5", "pause 100"}},
    {"clear start enable",
     [](CommandQueue& q, const Completion&) { queue_clear_start_enable(q, kByte); },
     {"22 0E 8A"}},
    {"sample delay",
     [](CommandQueue& q, const Completion&) { queue_sample_delay(q, kDelay); },
     {"22 12 45", "pause 40", "22 13 23"}},
    {"control", [](CommandQueue& q, const Completion&) { queue_control_register(q, kByte); }, {"22 0E 9A"}},
    {"status", [](CommandQueue& q, const Completion&) { queue_status_register(q, kByte); }, {"22 14 9A"}},
    {"write register",
     [](CommandQueue& q, const Completion&) { queue_write_register(q, kAddress, kByte); },
     {"22 29 9A", "pause 10"}},
    {"read temperature",
     [](CommandQueue& q, const Completion&) { queue_read_temperature(q); },
     {"55", "pause 20"}},
    {"clock",
     [](CommandQueue& q, const Completion&) { queue_write_rtc(q, kWhen); },
     {"22 00 09", "pause 50", "22 01 05", "pause 50", "22 02 13", "pause 50", "22 03 02", "pause 50",
      "22 04 22", "pause 50", "22 05 12", "pause 50", "22 06 26"}},
    {"a write's pause holds the next command back",
     [](CommandQueue& q, const Completion&) {
         // All three are queued before anything runs, so the 10 ms after the register write must
         // delay the first frame of the next command, just as the 100 ms after A5 must delay the
         // last one.
         queue_write_register(q, kAddress, kByte);
         queue_clear_memory(q, kByte);
         queue_control_register(q, kByte);
     },
     {"22 29 9A", "pause 10", "22 0E CA", "pause 40", "A5", "pause 100", "22 0E 9A"}},
};

// Each command with its frames and the pauses after them in order, as the
// window's steps leave them (the deadlines) and as the tools' runner waits.
TEST(Senders, FramesAndPausesOfEveryCommand) {
    for (const bool tools : {false, true}) {
        for (const auto& c : kCases) {
            test::LinkRig rig;
            rig.to_port();
            Completion flag;
            c.queue(rig.link.queue, flag);
            if (tools)
                EXPECT_TRUE(rig.link.queue.run_queue_blocking()) << c.name;
            else
                EXPECT_TRUE(test::run_queue_dry(rig.link.queue, 50)) << c.name;
            EXPECT_EQ(rig.trace.events, c.wire) << c.name << (tools ? " (tools)" : " (window)");
            EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << c.name;
        }
    }
}

// The window's steps: a step never sleeps, and each frame leaves in the first
// step at or after its deadline, never before, whatever the tick.
TEST(Senders, StepsNeverPauseAndFramesLeaveAtTheirDeadlines) {
    // Ticks of 1 and 10 ms land exactly on the pauses in the table. A tick of 7 ms misses them, so
    // a frame due after 10 ms leaves at 14.
    for (const std::uint32_t tick : {1u, 7u, 10u}) {
        for (const auto& c : kCases) {
            test::LinkRig rig;
            // Time now moves only where the loop adds a tick, which makes the send times exact.
            rig.trace.time_held = true;
            rig.to_port();
            // Handed over by address for end mission, so it has to stay alive until the queue has
            // run.
            Completion flag;
            c.queue(rig.link.queue, flag);
            const std::uint32_t start = rig.trace.now;
            Events frames;
            std::vector<std::uint32_t> sent_at;
            for (int step = 0; step < 1000 && rig.link.queue.pending_commands() > 0; ++step) {
                const std::size_t before = rig.trace.events.size();
                rig.link.queue.Cmd_Process();
                // One step may send several frames, and these all get the same time.
                for (std::size_t i = before; i < rig.trace.events.size(); ++i) {
                    frames.push_back(rig.trace.events[i]);
                    sent_at.push_back(rig.trace.now - start);
                }
                rig.trace.now += tick;
            }
            // The wire of the table with each pause as the time that passed.
            Events wire;
            std::uint32_t due = 0;
            for (const auto& e : c.wire) {
                if (e.rfind("pause ", 0) == 0)
                    due += static_cast<std::uint32_t>(std::stoul(e.substr(6)));
                else
                    wire.push_back(e);
            }
            // A step that slept would have put a "pause" event among the frames.
            EXPECT_EQ(frames, wire) << c.name << " tick " << tick;  // no "pause" among them
            EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << c.name;
            // Every gap at least the pause, and less than a tick beyond it.
            std::uint32_t earliest = 0;
            std::size_t frame = 0;
            for (std::size_t i = 0; i < c.wire.size() && frame < sent_at.size(); ++i) {
                if (c.wire[i].rfind("pause ", 0) == 0) {
                    // Counted from when the previous frame really left, not from when it was due,
                    // so delays add up. With a 7 ms tick, the second clock frame leaves at 56 ms,
                    // and the third is due at 106 and leaves at 112. No wire in the table may
                    // begin with a pause, since this looks one frame back.
                    earliest =
                        sent_at[frame - 1] + static_cast<std::uint32_t>(std::stoul(c.wire[i].substr(6)));
                    continue;
                }
                EXPECT_GE(sent_at[frame], earliest) << c.name << " frame " << frame << " tick " << tick;
                EXPECT_LT(sent_at[frame], earliest + tick)
                    << c.name << " frame " << frame << " tick " << tick;
                ++frame;
            }
            if (c.ends_mission) {
                EXPECT_TRUE(flag.done()) << c.name;
            }
        }
    }
}

TEST(Senders, EachFlushesStaleBytesFirst) {
    test::LinkRig rig;
    rig.to_port();
    // Stands for a byte left over from an earlier exchange, which would otherwise be read as the
    // start of the next answer.
    rig.link.transport.receive_ring().append(0x42);
    queue_control_register(rig.link.queue, kByte);
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.link.transport.com_in_queued(), 0);
}

TEST(Senders, ClearMemoryForcesEnableBitAndDropsStartEnable) {
    // The frame carries control with 0x40 added and 0x10 removed: 0x18 becomes 0x58 and then 0x48.
    // The other bits pass through, as 0xFF giving 0xEF shows.
    const struct {
        std::uint8_t control;
        const char* frame;
    } cases[] = {{0x00, "22 0E 40"}, {0x18, "22 0E 48"}, {0xFF, "22 0E EF"}};
    for (const auto& c : cases) {
        test::LinkRig rig;
        rig.to_port();
        queue_clear_memory(rig.link.queue, c.control);
        rig.link.queue.Cmd_Process();
        // Only the first frame is compared; the A5 that follows has to wait for its pause.
        EXPECT_EQ(rig.trace.events.front(), c.frame);
    }
}

// A real port: opening returns at once, and the first frame waits out the
// settle on the engine's steps (2000 ms unless told otherwise).
TEST(Senders, FirstFrameWaitsForThePortToSettle) {
    const struct {
        const char* name;
        // An empty value leaves the transport's own setting untouched, which is how the default
        // gets tested. It differs from 0, which turns the wait off.
        std::optional<std::uint32_t> settle_ms;
        std::uint32_t waited_ms;
    } cases[] = {{"default", std::nullopt, 2000}, {"shortened", 150, 150}, {"none", 0, 0}};
    for (const auto& c : cases) {
        test::PtyPair pty;
        ASSERT_FALSE(pty.path.empty());
        test::LinkRig rig;
        rig.trace.time_held = true;
        if (c.settle_ms) rig.link.transport.set_port_settle_ms(*c.settle_ms);
        ASSERT_EQ(rig.link.transport.InitComPort(pty.path), 1) << c.name;
        rig.link.transport.route_to(DataSource::Kind::SerialPort);
        EXPECT_TRUE(rig.trace.events.empty()) << c.name;  // no pause on the opening thread
        queue_control_register(rig.link.queue, 0x5A);
        EXPECT_EQ(rig.link.transport.settling(), c.waited_ms > 0) << c.name;
        EXPECT_EQ(rig.link.queue.engine_wait_ms(), c.waited_ms) << c.name;
        if (c.waited_ms > 0) {
            // Tests the limit from both sides: 1 ms before the end the command must stay queued,
            // and 1 ms later it must leave.
            rig.trace.now += c.waited_ms - 1;
            rig.link.queue.Cmd_Process();
            EXPECT_EQ(rig.link.queue.pending_commands(), 1u)
                << c.name << ": a frame left before the settle ended";
            rig.trace.now += 1;
        }
        EXPECT_FALSE(rig.link.transport.settling()) << c.name;
        rig.link.queue.Cmd_Process();
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << c.name;
        // Read from the other end of the pseudo-terminal, which proves that the frame went through
        // the opened device.
        EXPECT_EQ(pty.receive(3), (std::vector<std::uint8_t>{0x22, reg::kControl, 0x5A})) << c.name;
        EXPECT_TRUE(rig.trace.events.empty()) << c.name;
        rig.link.transport.close_port();
    }
}

}  // namespace
}  // namespace kt43x
