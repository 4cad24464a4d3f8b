/*
 * Drives a real SerialPort over a pseudo-terminal: the port opens the pair's path, and the test
 * reads and writes at the master end. The port works on its own reader and writer threads, so most
 * outcomes are polled with eventually() rather than checked once. Descriptor and thread counts
 * taken before and after show whether open, close, destruction and the fatal path give everything
 * back. Each test builds the pair, the debug channel and the ring before the port, so the port is
 * destroyed first, while what it was given still exists.
 */
#include "link/serial_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "serial_rig.h"
#include "support/debug_viewer.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using test::eventually;
using test::open_descriptors;
using test::PtyPair;
using test::running_threads;

using Bytes = std::vector<std::uint8_t>;

// Supplies the debug channel for tests that don't look at the narration; its folder is one that no
// test creates.
struct Quiet {
    DebugChannel debug{"/nonexistent/kt43x-test"};
};

TEST(SerialPortOpen, PathThatIsNoPortIsRefusedAndLeavesNothingBehind) {
    test::TempFolder folder;
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the descriptors are counted.
    std::ofstream(folder.path / "plain-file") << "not a terminal";
    mkdir((folder.path / "folder").c_str(), 0700);
    // The first name cannot be opened at all, while the other two exist without being terminals. A
    // plain file can be opened before it proves to be no terminal, so a descriptor kept after that
    // refusal would show in the count.
    for (const char* name : {"does-not-exist", "plain-file", "folder"}) {
        SCOPED_TRACE(name);
        Quiet quiet;
        ReceiveRing ring;
        SerialPort port(quiet.debug);
        const std::size_t fds = open_descriptors();
        const std::size_t threads = running_threads();
        EXPECT_EQ(port.open((folder.path / name).string(), ring), -1);
        EXPECT_FALSE(port.is_open());
        EXPECT_EQ(open_descriptors(), fds);
        // Not an equality, because a finished thread of an earlier test may still be listed in the
        // first count and gone by the second.
        EXPECT_LE(running_threads(), threads);
    }
}

TEST(SerialPortOpen, PortAlreadyOpenIsRefusedAndLeavesNothingBehind) {
    PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    Quiet quiet;
    ReceiveRing ring;
    SerialPort holder(quiet.debug);
    ASSERT_EQ(holder.open(pty.path, ring), 1);

    // These baselines already include the holder's descriptors and threads, so they measure only
    // what the two refused opens add.
    const std::size_t fds = open_descriptors();
    const std::size_t threads = running_threads();
    SerialPort other(quiet.debug);
    EXPECT_EQ(other.open(pty.path, ring), -1);
    // A second open on the same object is refused too, and must not disturb the connection it
    // already has.
    EXPECT_EQ(holder.open(pty.path, ring), -1);
    EXPECT_EQ(open_descriptors(), fds);
    EXPECT_LE(running_threads(), threads);

    // The holder is undisturbed, and the port is free again once it lets go.
    ASSERT_TRUE(holder.queue_byte(0x55));
    EXPECT_EQ(pty.receive(1), Bytes{0x55});
    holder.close();
    EXPECT_EQ(other.open(pty.path, ring), 1);
}

TEST(SerialPortClose, ReleasesEveryDescriptorAndThreadAndIsSafeToRepeat) {
    // The first round releases the port by close(), repeated to show that the second call is
    // harmless; the second round leaves everything to the destructor.
    for (const bool explicit_close : {true, false}) {
        SCOPED_TRACE(explicit_close ? "close twice" : "destructor only");
        PtyPair pty;
        Quiet quiet;
        ReceiveRing ring;
        const std::size_t fds = open_descriptors();
        const std::size_t threads = running_threads();
        {
            SerialPort port(quiet.debug);
            ASSERT_EQ(port.open(pty.path, ring), 1);
            EXPECT_TRUE(port.is_open());
            // Proves that an open port does hold descriptors, without which the equality after the
            // block would pass for a port that held none.
            EXPECT_GT(open_descriptors(), fds);
            if (explicit_close) {
                port.close();
                port.close();
                EXPECT_FALSE(port.is_open());
            }
        }
        // Descriptors must be back at once, but the thread count is polled because an ended thread
        // can stay in the task list briefly.
        EXPECT_EQ(open_descriptors(), fds);
        EXPECT_TRUE(eventually([&] { return running_threads() <= threads; }));
    }
}

TEST(SerialPortQueue, RequestsAreRefusedWhileNoPortIsOpen) {
    PtyPair pty;
    Quiet quiet;
    ReceiveRing ring;
    // Covers both ways of having no port: one object was never opened, the other was opened
    // successfully and then closed.
    SerialPort never_opened(quiet.debug);
    SerialPort closed(quiet.debug);
    ASSERT_EQ(closed.open(pty.path, ring), 1);
    closed.close();
    for (SerialPort* port : {&never_opened, &closed}) {
        EXPECT_FALSE(port->queue_byte(0xA5));
        EXPECT_FALSE(port->queue_three(0x33, 0x00, 0x20));
    }
}

TEST(SerialPortWriter, FramesLeaveInQueueOrderOneByteAWrite) {
    PtyPair pty;
    Quiet quiet;
    ReceiveRing ring;
    // A writer of an earlier test may linger in the task list for a moment.
    ASSERT_TRUE(eventually([] { return !test::thread_named("kt43x writer"); }));
    SerialPort port(quiet.debug);
    ASSERT_EQ(port.open(pty.path, ring), 1);
    std::optional<std::string> writer;
    // The writer is found by its thread name, which it may not carry yet at the moment open()
    // returns.
    ASSERT_TRUE(eventually([&] { return (writer = test::thread_named("kt43x writer")).has_value(); }));
    const test::WriteCounters before = test::write_counters(*writer);
    // The counters start at -1 and keep that value if the kernel's figures could not be read; the
    // differences below would then mean nothing.
    ASSERT_GE(before.calls, 0);

    Bytes expected;
    // Both helpers queue a request and append the same bytes to expected, so the reference stays
    // in queue order.
    auto three = [&](std::uint8_t a, std::uint8_t b, std::uint8_t c) {
        EXPECT_TRUE(port.queue_three(a, b, c));
        expected.insert(expected.end(), {a, b, c});
    };
    auto one = [&](std::uint8_t a) {
        EXPECT_TRUE(port.queue_byte(a));
        expected.push_back(a);
    };
    three(0x33, 0x00, 0x20);
    one(0xA5);
    three(0x22, 0x0E, 0x40);
    one(0x55);
    // Splits page * 32 into high and low byte: the last page, 191, gives 6112 = 0x17E0 and the
    // frame 33 17 E0. With the four requests before the loop, that makes 196 requests and 584
    // bytes.
    for (int page = 0; page < 192; ++page) three(0x33, (page * 32) >> 8, (page * 32) & 0xFF);

    EXPECT_EQ(pty.receive(expected.size()), expected);
    const long n = static_cast<long>(expected.size());
    // The kernel counts a call once it returns; give the last one that moment.
    eventually([&] { return test::write_counters(*writer).calls - before.calls >= n; });
    const test::WriteCounters after = test::write_counters(*writer);
    // Equal counts of calls and bytes mean one byte per write: sending three-byte frames whole
    // would give far fewer than 584 calls. The counters cover the whole thread, so any other
    // write() it made in between would break the equality as well.
    EXPECT_EQ(after.calls - before.calls, n);
    EXPECT_EQ(after.bytes - before.bytes, n);
}

TEST(SerialPortWriter, FullStoreDropsRequestsAndSendsEveryAcceptedOneOnce) {
    PtyPair pty;
    Quiet quiet;
    ReceiveRing ring;
    SerialPort port(quiet.debug);
    ASSERT_EQ(port.open(pty.path, ring), 1);

    // Nobody reads the master, so the line backs up and the store fills; the
    // pauses after refusals give the writer time to fill the line as well and
    // wait for room. Each request carries a serial number, so a dropped one
    // that leaked out, or a byte sent twice, would show.
    auto frame = [](std::uint32_t serial) {
        return Bytes{static_cast<std::uint8_t>(serial >> 16), static_cast<std::uint8_t>(serial >> 8),
                     static_cast<std::uint8_t>(serial)};
    };
    Bytes accepted;
    std::size_t refused = 0;
    // The loop should end by reaching 1000 refusals; the limit on serials only stops it if the
    // store never fills, and the assertion after it then fails.
    for (std::uint32_t serial = 0; serial < 200000 && refused < 1000; ++serial) {
        const Bytes f = frame(serial);
        if (port.queue_three(f[0], f[1], f[2])) {
            accepted.insert(accepted.end(), f.begin(), f.end());
        } else {
            ++refused;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    ASSERT_EQ(refused, 1000u);
    EXPECT_EQ(pty.receive(accepted.size()), accepted);

    // Once the store has room again, the next frame follows the accepted ones directly.
    const Bytes last = frame(0xFFFFFF);
    // Room appears only as the writer works through the store, so the request is retried. A
    // refused attempt queues nothing, so the retries cannot put the frame on the line twice.
    ASSERT_TRUE(eventually([&] { return port.queue_three(last[0], last[1], last[2]); }));
    EXPECT_EQ(pty.receive(3), last);
}

TEST(SerialPortWriter, CloseStopsAWriterThatWaitsForRoomOnTheLine) {
    PtyPair pty;
    Quiet quiet;
    ReceiveRing ring;
    // Counted after the pair exists but before the port opens, so the final comparison covers just
    // what the port took.
    const std::size_t fds = open_descriptors();
    SerialPort port(quiet.debug);
    ASSERT_EQ(port.open(pty.path, ring), 1);
    std::size_t refused = 0;
    for (int i = 0; i < 200000 && refused < 1000; ++i) {
        if (!port.queue_byte(0x55)) {
            ++refused;
            // A thousand refusals at 200 microseconds each spread over at least 0.2 seconds,
            // during which the writer can use up the remaining room on the line.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    ASSERT_EQ(refused, 1000u);
    // The master is still unread here, so no room will appear. A close() that waited for the
    // writer to finish sending would never return.
    port.close();
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(open_descriptors(), fds);
}

TEST(SerialPortReader, AnswersReachTheRingPieceByPieceAndInOrder) {
    // The pieces of one answer add up to 34 bytes, for example 10 + 14 + 10; the last case sends
    // 68 bytes as two answers.
    struct Case {
        std::uint32_t start;
        std::vector<std::size_t> pieces;
    };
    const Case cases[] = {
        {0, {34}},
        {0, {1, 33}},
        {1000, {10, 14, 10}},       // wraps inside the second piece
        {1023, {1, 1, 32}},         // wraps after the very first byte
        {1010, {5, 5, 5, 19, 34}},  // two answers in a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.pieces.size() << " pieces");
        PtyPair pty;
        Quiet quiet;
        ReceiveRing ring;
        // Equal positions leave the ring empty but move its starting point, so the wrap falls at a
        // chosen byte.
        ring.reset(c.start, c.start);
        SerialPort port(quiet.debug);
        ASSERT_EQ(port.open(pty.path, ring), 1);

        Bytes sent;
        for (const std::size_t size : c.pieces) {
            // Byte k of the whole transmission is k * 7 + 3 modulo 256, giving 3, 10, 17 and so on
            // across piece borders. No value repeats within 68 bytes, so a lost, doubled or
            // swapped byte shows.
            Bytes piece;
            for (std::size_t i = 0; i < size; ++i)
                piece.push_back(static_cast<std::uint8_t>((sent.size() + i) * 7 + 3));
            ASSERT_TRUE(pty.send(piece));
            sent.insert(sent.end(), piece.begin(), piece.end());
            // Each piece is in the ring before the next one is on the line.
            EXPECT_TRUE(eventually([&] { return ring.count() == sent.size(); })) << ring.count();
            // Gives the reader a moment to return to waiting, so that the next piece reaches it as
            // a separate arrival.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Bytes taken;
        while (ring.count() > 0) taken.push_back(static_cast<std::uint8_t>(ring.take()));
        EXPECT_EQ(taken, sent);
    }
}

// Everything the viewer received: the texts, and those not at level 1.
struct Narration {
    explicit Narration(test::DebugViewer& v) : viewer(v) {}
    test::DebugViewer& viewer;
    // Both sets only grow, and repeats collapse, so they tell whether a text ever arrived but not
    // how often or in which order.
    std::set<std::string> texts, other_levels;
    // Takes in all waiting messages before answering from the accumulated set. A text that arrived
    // while another was being looked for is therefore still found later.
    bool seen(const std::string& text) {
        while (const auto m = viewer.next(0)) {
            texts.insert(m->text);
            if (m->level != 1) other_levels.insert(m->text);
        }
        return texts.count(text) > 0;
    }
};

TEST(SerialPortDebug, ThreadsNarrateTheirLoopsAtLevelOne) {
    test::TempFolder folder;
    ASSERT_TRUE(DebugChannel::prepare_folder(folder.path));
    test::DebugViewer socket(folder.path);
    // The viewer must be listening before the port opens, or the threads' first texts could be
    // missed.
    ASSERT_TRUE(socket.bound());
    Narration viewer(socket);
    DebugChannel debug(folder.path);
    PtyPair pty;
    ReceiveRing ring;
    {
        SerialPort port(debug);
        ASSERT_EQ(port.open(pty.path, ring), 1);
        for (const char* text : {"Reader Thread", "Writer Thread", "Writer Thread Wait Timeout"})
            EXPECT_TRUE(eventually([&] { return viewer.seen(text); })) << text;
        // By now the writer has reported a wait that timed out, and with nothing queued it must
        // not have reported a write event.
        EXPECT_FALSE(viewer.seen("Writer Thread Write Event"));
        ASSERT_TRUE(port.queue_byte(0x55));
        EXPECT_TRUE(eventually([&] { return viewer.seen("Writer Thread Write Event"); }));
        EXPECT_FALSE(viewer.seen("Writer Thread Exit"));
    }
    EXPECT_TRUE(eventually([&] { return viewer.seen("Writer Thread Exit"); }));
    // Covers each message drained by the seen() calls so far, not just the texts named in this
    // test.
    EXPECT_TRUE(viewer.other_levels.empty());
}

// Records the fatal path instead of ending the test program.
struct FatalRecord {
    std::mutex mutex;
    std::vector<std::string> steps;
    void add(std::string step) {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    }
    // Returns a snapshot made under the lock, which the caller can compare while further steps may
    // still be added.
    std::vector<std::string> copy() {
        std::lock_guard lock(mutex);
        return steps;
    }
};

TEST(SerialPortFatal, HangUpReportsThenReleasesThePortThenExits) {
    PtyPair pty;
    Quiet quiet;
    ReceiveRing ring;
    FatalRecord record;
    const std::size_t fds = open_descriptors();
    const std::size_t threads = running_threads();
    {
        SerialPort port(quiet.debug);
        // The descriptor count at each step shows when the port was let go.
        port.set_failure_hook([&](const std::string& what) {
            // The subtraction is unsigned: fewer descriptors than the baseline would show as a
            // huge number, not a negative one.
            record.add("report " + what + " with " + std::to_string(open_descriptors() - fds) + " more open");
        });
        port.set_exit_hook([&](int code) {
            record.add("exit " + std::to_string(code) + " with " + std::to_string(open_descriptors() - fds) +
                       " more open");
        });
        // The hooks are in place before the threads start, so a hang-up cannot take the default
        // path and end the test program.
        ASSERT_EQ(port.open(pty.path, ring), 1);
        pty.close_master();

        ASSERT_TRUE(eventually([&] { return record.copy().size() == 2; }));
        // Port and two events open, master gone: 2; then the port closed: 1.
        EXPECT_EQ(record.copy(), (std::vector<std::string>{
                                     "report reading the serial device failed: it went away with 2 more open",
                                     "exit 1 with 1 more open"}));
        // The port has closed itself as part of the failure; no close() was called here.
        EXPECT_FALSE(port.is_open());
        EXPECT_FALSE(port.queue_byte(0x55));
    }
    // The one missing descriptor is the master, which this test closed itself; the port's two
    // events went with its destructor.
    EXPECT_EQ(open_descriptors(), fds - 1);
    EXPECT_TRUE(eventually([&] { return running_threads() <= threads; }));
}

TEST(SerialPortFatalDeathTest, HangUpEndsTheProcessWithAMessageAndExitCodeOne) {
    // In this style the child process runs the test program afresh up to this test, instead of
    // continuing from a bare fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's own exit codes tell the failures apart: 2 if the port did not open, 3 if the
    // hang-up had not ended the process after 30 seconds. The main thread merely waits, so the
    // expected exit has to come from the port.
    EXPECT_EXIT(
        {
            PtyPair pty;
            Quiet quiet;
            ReceiveRing ring;
            SerialPort port(quiet.debug);
            if (port.open(pty.path, ring) != 1) std::_Exit(2);
            pty.close_master();
            std::this_thread::sleep_for(std::chrono::seconds(30));
            std::_Exit(3);
        },
        testing::ExitedWithCode(SerialPort::kFatalExitCode),
        "kt43x: serial port failure: reading the serial device failed: it went away");
}

}  // namespace
}  // namespace kt43x
