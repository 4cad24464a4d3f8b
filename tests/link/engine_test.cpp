/*
 * Drives the command queue one Cmd_Process() call at a time and checks what it sends, when it
 * retries and when a request counts as done. By default the rig answers from a file image, where
 * one call finishes everything queued. After to_port() each call makes one state change, and the
 * test plays the recorder: it appends answers to the receive ring after a send and moves trace.now
 * forward to let deadlines pass. Sent frames collect in trace.events, which makes retries visible
 * as repeated frames.
 */
#include <gtest/gtest.h>

#include <deque>

#include "link/link_requests.h"
#include "link/protocol_senders.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

// A link over a file image whose answers the test can hold back or spoil.
struct EngineRig : test::LinkRig {
    // Replies for the device-not-found question, used from the front. Once they run out the
    // handler says Retry, so a test that sets none keeps retrying.
    std::deque<DeviceNotFoundAnswer> answers;
    int questions = 0;
    int close_requests = 0;
    // Sampled inside the handler, because the queue lowers the flag again after the answer and a
    // test could no longer see it.
    bool flag_raised_while_asked = false;

    EngineRig() {
        link.transport.route_to(DataSource::Kind::ImageFile);
        link.transport.file_image() = test::patterned_image();
        // Both handlers capture this, so a rig has to stay at the address where it was
        // constructed.
        link.queue.set_device_not_found_handler([this] {
            ++questions;
            flag_raised_while_asked = link.queue.device_not_found();
            auto a = answers.empty() ? DeviceNotFoundAnswer::Retry : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        });
        link.queue.set_close_request_handler([this] { ++close_requests; });
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) link.queue.Cmd_Process();
    }
};

// Queued and not yet done.
template <typename Flag>
bool pending(const Flag& flag) {
    return !flag.idle() && !flag.done();
}

// A read of consecutive pages holds exactly the image's bytes from its first page on.
bool matches(const PageRead& read, const DeviceMemoryImage& image) {
    // The length comes from the read alone, so an empty read would match any image. That is why
    // the tests check done() as well.
    return std::equal(read.bytes().begin(), read.bytes().end(), image.begin() + read.first() * kPageSize);
}

bool holds_page(const PageRead& read, int page, const DeviceMemoryImage& image) {
    const auto bytes = read.numbered(page);
    return std::equal(bytes.begin(), bytes.end(), image.begin() + page * kPageSize);
}

TEST(Engine, EmptyQueueDoesNothing) {
    EngineRig rig;
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    EXPECT_TRUE(rig.trace.events.empty());
}

TEST(Engine, MultiPageReadReportsProgressAndCompletesOnLastPage) {
    EngineRig rig;
    rig.to_port();  // a line: one state change a step
    PageRead read(17, 19);
    read.queue(rig.link.queue);
    EXPECT_TRUE(pending(read));
    std::vector<std::int32_t> progress;
    // prepare, then send and receive for each page
    for (int step = 0; step < 7; ++step) {
        rig.link.queue.Cmd_Process();
        // Odd steps are sends, so the answer is supplied right after them: step 1 gets page 17,
        // step 3 page 18 and step 5 page 19. The even steps from 2 on receive them.
        if (step % 2 == 1)
            rig.link.transport.receive_ring().append(
                test::page_answer(rig.link.transport.file_image(), 17 + step / 2));
        if (progress.empty() || progress.back() != read.last_arrived())
            progress.push_back(read.last_arrived());
        // Six steps leave the read unfinished, even though two pages have arrived by then; only
        // the seventh, which takes in page 19, may complete it.
        if (step < 6) {
            EXPECT_TRUE(pending(read)) << step;
        }
    }
    EXPECT_EQ(progress, (std::vector<std::int32_t>{-1, 17, 18, 19}));
    EXPECT_TRUE(read.done());
    EXPECT_TRUE(matches(read, rig.link.transport.file_image()));
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

// An image has no line to wait for: everything queued, reads and writes,
// completes in the one step, so a page or the tool reads at the machine's speed.
TEST(Engine, ImageCompletesEveryQueuedCommandInOneStep) {
    for (const auto kind : {DataSource::Kind::ImageFile, DataSource::Kind::BuiltinImage}) {
        EngineRig rig;
        rig.link.transport.route_to(kind);
        const DeviceMemoryImage& image = kind == DataSource::Kind::ImageFile
                                             ? rig.link.transport.file_image()
                                             : rig.link.transport.builtin_image();
        Completion end;
        PageRead registers(0, 2), whole(0, kPageCount - 1), last(191, 191);
        // Reads and writes are mixed on purpose: a step that ended at the first finished command,
        // or at a change from one sort to the other, would leave some of the six pending.
        queue_end_mission(rig.link.queue, &end);
        registers.queue(rig.link.queue);
        queue_clear_memory(rig.link.queue, 0x00);
        whole.queue(rig.link.queue);
        queue_write_register(rig.link.queue, 0x0B, 0x64);
        last.queue(rig.link.queue);
        rig.link.queue.Cmd_Process();
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
        EXPECT_TRUE(end.done());
        const std::pair<const PageRead*, int> reads[] = {
            {&registers, 2}, {&whole, kPageCount - 1}, {&last, 191}};
        for (const auto& [read, last_page] : reads) {
            EXPECT_TRUE(read->done());
            EXPECT_EQ(read->last_arrived(), last_page);
            EXPECT_TRUE(matches(*read, image));
        }
        EXPECT_TRUE(rig.trace.events.empty());  // nothing on a line, no pause
        EXPECT_EQ(rig.questions, 0);
    }
}

// Listed pages are asked for exactly and in their order, over a line one step
// at a time and from an image in the one step.
TEST(Engine, ListedPagesAreReadInTheirOrder) {
    EngineRig rig;
    rig.to_port();
    const DeviceMemoryImage& image = rig.link.transport.file_image();
    // The gaps matter: a read that took first and last page as a range would ask for page 1 and
    // for 3 to 15 too.
    PageRead read({0, 2, 16});
    ASSERT_TRUE(read.queue(rig.link.queue));
    std::vector<int> arrived{read.last_arrived()};
    rig.link.queue.Cmd_Process();  // prepare
    for (int page : {0, 2, 16}) {
        rig.link.queue.Cmd_Process();  // send
        EXPECT_TRUE(pending(read)) << page;
        rig.link.transport.receive_ring().append(test::page_answer(image, page));
        rig.link.queue.Cmd_Process();  // receive
        if (arrived.back() != read.last_arrived()) arrived.push_back(read.last_arrived());
    }
    // The frame carries the byte address, page * 32, high byte first: page 2 is at 64 = 0x0040 and
    // page 16 at 512 = 0x0200.
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 00 00", "33 00 40", "33 02 00"}));
    EXPECT_EQ(arrived, (std::vector<int>{-1, 0, 2, 16}));
    EXPECT_TRUE(read.done());
    for (int page : {0, 2, 16}) EXPECT_TRUE(holds_page(read, page, image)) << page;
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);

    EngineRig from_image;
    PageRead again({0, 2, 16});
    ASSERT_TRUE(again.queue(from_image.link.queue));
    from_image.link.queue.Cmd_Process();
    EXPECT_TRUE(again.done());
    EXPECT_EQ(again.last_arrived(), 16);
    for (int page : {0, 2, 16})
        EXPECT_TRUE(holds_page(again, page, from_image.link.transport.file_image())) << page;
    EXPECT_EQ(from_image.link.queue.pending_commands(), 0u);
    EXPECT_TRUE(from_image.trace.events.empty());
}

TEST(Engine, SinglePageReadCompletesAfterOneGoodAnswer) {
    EngineRig rig;
    PageRead read(191, 191);
    read.queue(rig.link.queue);
    rig.steps(1);
    EXPECT_TRUE(read.done());
    EXPECT_EQ(read.last_arrived(), 191);
    EXPECT_TRUE(matches(read, rig.link.transport.file_image()));
}

TEST(Engine, BadCheckValueRetriesOnlyThatPage) {
    EngineRig rig;
    rig.to_port();  // answers now come only from the test
    PageRead read(4, 5);
    read.queue(rig.link.queue);
    auto answer = [&](int page, bool spoil) {
        auto a = test::page_answer(rig.link.transport.file_image(), page);
        // Flipping one bit in the last byte damages the check value and leaves the page data
        // intact, so only the check can reject the answer.
        if (spoil) a.back() ^= 1;
        rig.link.transport.receive_ring().append(a);
    };
    rig.steps(2);  // prepare, send page 4
    answer(4, false);
    rig.steps(2);  // receive page 4, send page 5
    answer(5, true);
    rig.steps(2);  // bad crc, send page 5 again
    answer(5, false);
    rig.steps(1);
    // Page 4 (address 0x80) is sent once and page 5 (0xA0) twice: the failure doesn't restart the
    // read from its first page.
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 00 80", "33 00 A0", "33 00 A0"}));
    EXPECT_TRUE(read.done());
    EXPECT_TRUE(matches(read, rig.link.transport.file_image()));
}

TEST(Engine, DeadlineIsEightHundredMilliseconds) {
    EngineRig rig;
    rig.to_port();
    PageRead read(0, 0);
    read.queue(rig.link.queue);
    // Prepare and send. The 800 ms run from the send, and the clock stands still until the test
    // moves it.
    rig.steps(2);
    rig.trace.now += 800;
    rig.link.queue.Cmd_Process();  // exactly at the deadline: still waiting
    EXPECT_EQ(rig.trace.events.size(), 1u);
    rig.trace.now += 1;
    // Two steps are needed because the first only notices that time is up and the second sends
    // again.
    rig.steps(2);  // past it: one retry, the page is sent again
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 00 00", "33 00 00"}));
}

TEST(Engine, TickCountWrapDoesNotExpireADeadline) {
    EngineRig rig;
    rig.to_port();
    // 256 ms before the 32-bit tick count wraps. A deadline stored as start + 800 would wrap to
    // 0x220 and look long past at the first check, so elapsed time has to be taken as an unsigned
    // difference.
    rig.trace.now = 0xFFFFFF00u;
    PageRead read(0, 0);
    read.queue(rig.link.queue);
    rig.steps(2);
    for (int i = 0; i < 50; ++i) {  // 500 ms, across the wrap
        rig.trace.now += 10;
        rig.link.queue.Cmd_Process();
    }
    EXPECT_EQ(rig.trace.events.size(), 1u);
    // 500 + 301 = 801 ms since the send, the first value beyond the limit. One step then detects
    // it and the next sends again.
    rig.trace.now += 301;
    rig.link.queue.Cmd_Process();
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.trace.events.size(), 2u);
}

TEST(Engine, ThreeSilencesAskOnceAndRetryRestartsTheCount) {
    EngineRig rig;
    rig.to_port();
    PageRead read(2, 2);
    read.queue(rig.link.queue);
    rig.link.queue.Cmd_Process();  // prepare
    // One failed attempt takes two steps, and 801 ms is just past the deadline. The prepare step
    // has to come before the first of these, or sends and checks would swap places.
    auto silent_attempt = [&] {
        rig.link.queue.Cmd_Process();  // send
        rig.trace.now += 801;
        rig.link.queue.Cmd_Process();  // deadline passed
    };
    silent_attempt();
    silent_attempt();
    EXPECT_EQ(rig.questions, 0);
    silent_attempt();
    EXPECT_EQ(rig.questions, 1);
    EXPECT_TRUE(rig.flag_raised_while_asked);
    // The flag is up only while the question is open; it is already lowered when Cmd_Process()
    // returns.
    EXPECT_FALSE(rig.link.queue.device_not_found());
    silent_attempt();
    silent_attempt();
    // After Retry the count starts from zero, so the next two silences stay below the limit of
    // three and the sixth in total brings the second question.
    EXPECT_EQ(rig.questions, 1);
    silent_attempt();
    EXPECT_EQ(rig.questions, 2);
    EXPECT_EQ(rig.close_requests, 0);

    // Retry sends the same page again, and an answer then completes the read.
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.trace.events.back(), "33 00 40");
    // Switching the source and calling the sender directly lets the image supply page 2, so the
    // read that was sent over the line can finish in the next step.
    rig.link.transport.route_to(DataSource::Kind::ImageFile);
    Read_Page_CMD(rig.link.transport, 2);
    rig.link.queue.Cmd_Process();
    EXPECT_TRUE(read.done());
}

TEST(Engine, FailuresOnDifferentPagesDoNotAddUp) {
    EngineRig rig;
    rig.to_port();
    PageRead read(0, 3);
    read.queue(rig.link.queue);
    rig.link.queue.Cmd_Process();  // prepare
    for (int page = 0; page <= 3; ++page) {
        // Four pages with two silences each make eight failures. If the count survived a good
        // answer, the first silence on page 1 would already be the third and raise a question.
        for (int attempt = 0; attempt < 2; ++attempt) {  // two silences at every page
            rig.link.queue.Cmd_Process();
            rig.trace.now += 801;
            rig.link.queue.Cmd_Process();
        }
        rig.link.queue.Cmd_Process();  // send again, then answer
        // Builds the answer from the image and puts it straight into the receive ring. The address
        // fits the low byte here, since page 3 starts at 96.
        SimulatedRecorder(rig.link.transport.file_image(), rig.link.transport.receive_ring())
            .receive_frame(0x33, 0, page * 32);
        rig.link.queue.Cmd_Process();
    }
    EXPECT_EQ(rig.questions, 0);
    EXPECT_TRUE(read.done());
    EXPECT_TRUE(matches(read, rig.link.transport.file_image()));
}

TEST(Engine, ExitProgramAsksTheApplicationToClose) {
    EngineRig rig;
    rig.to_port();
    // Only one reply is needed: three silent attempts lead to a single question, and the queue
    // then asks the application to close once and lowers its flag.
    rig.answers = {DeviceNotFoundAnswer::ExitProgram};
    PageRead read(0, 0);
    read.queue(rig.link.queue);
    rig.link.queue.Cmd_Process();
    for (int i = 0; i < 3; ++i) {
        rig.link.queue.Cmd_Process();
        rig.trace.now += 801;
        rig.link.queue.Cmd_Process();
    }
    EXPECT_EQ(rig.questions, 1);
    EXPECT_EQ(rig.close_requests, 1);
    EXPECT_FALSE(rig.link.queue.device_not_found());
}

TEST(Engine, CompletionFlagsOfEndMissionAndOtherCommands) {
    EngineRig rig;
    Completion end;
    queue_end_mission(rig.link.queue, &end);
    EXPECT_TRUE(pending(end));
    // This command has no completion of its own. From an image it runs in the same step as the end
    // of the mission, and it must not disturb the flag set just before it.
    queue_write_register(rig.link.queue, 0x0B, 0x64);
    rig.link.queue.Cmd_Process();
    EXPECT_TRUE(end.done());
    rig.link.queue.Cmd_Process();
    EXPECT_TRUE(end.done());  // the write after it leaves the flag alone
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

// A request copies its values when queued: the caller's variables may change,
// and its read may go away, before the command runs.
TEST(Engine, RequestsKeepTheirValuesUntilTheCommandRuns) {
    EngineRig rig;
    rig.to_port();
    {
        std::uint8_t rate = 1;
        queue_begin_mission(rig.link.queue, rate);
        // Changed after queueing but before the command runs. The frame "22 0D 01" below proves
        // that the value 1 was kept.
        rate = 15;
        // This read is destroyed at the end of the block while its command is still queued, so the
        // later answer must not be written into it.
        PageRead read(9, 9);
        read.queue(rig.link.queue);
    }
    rig.steps(3);  // begin mission, prepare, send
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"22 0D 01", "33 01 20"}));
    rig.link.transport.receive_ring().append(test::page_answer(rig.link.transport.file_image(), 9));
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    // The answer is taken out of the ring although nobody is left to receive it; otherwise its
    // bytes would lie in front of the next one.
    EXPECT_EQ(rig.link.transport.com_in_queued(), 0);
}

TEST(Engine, CommandsRunInOrderAcrossTheRingWrap) {
    EngineRig rig;
    rig.to_port();
    // Each round empties the queue again, so at most 150 commands wait at once while the ring
    // positions move on by 450 in total.
    for (int round = 0; round < 3; ++round) {
        // Cleared so that index i in the trace belongs to command i of this round.
        rig.trace.events.clear();
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(queue_status_register(rig.link.queue, static_cast<std::uint8_t>(i)));
        rig.steps(150);
        ASSERT_EQ(rig.trace.events.size(), 150u);
        for (int i = 0; i < 150; ++i) {
            char frame[16];
            std::snprintf(frame, sizeof frame, "22 14 %02X", i);
            EXPECT_EQ(rig.trace.events[i], frame);
        }
    }
}

TEST(Engine, FullRingIsRefusedWithoutOverwriting) {
    EngineRig rig;
    rig.to_port();
    // One slot less than the ring size is the most that can wait. The next request must be turned
    // down without changing what is already queued.
    for (std::size_t i = 0; i < CommandQueue::kRingSize - 1; ++i)
        ASSERT_TRUE(queue_control_register(rig.link.queue, 7));
    PageRead read(0, 0);
    EXPECT_FALSE(read.queue(rig.link.queue));
    EXPECT_TRUE(read.idle());  // the caller will ask again
    EXPECT_EQ(rig.link.queue.pending_commands(), CommandQueue::kRingSize - 1);
    // On a line one step finishes one register write, which frees the single slot that the read
    // needs.
    rig.link.queue.Cmd_Process();
    EXPECT_TRUE(read.queue(rig.link.queue));
}

// More than an answer waiting can never check out: it is a failed attempt at
// once, without the 800 ms wait, and the retry's flush clears the ring.
TEST(Engine, MoreThanAnAnswerWaitingFailsAtOnceAndIsFlushedByTheRetry) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> before, after;  // around the good answer
    };
    const Case cases[] = {
        {"stray byte ahead", {0x5A}, {}},
        {"stray byte behind", {}, {0x00}},
        {"two answers", {}, test::page_answer(test::patterned_image(), 9)},
    };
    for (const auto& c : cases) {
        EngineRig rig;
        rig.to_port();
        PageRead read(9, 9);
        read.queue(rig.link.queue);
        rig.steps(2);  // prepare, send
        // A good answer is 34 bytes, 32 of data and 2 of check value. The cases make it 35 bytes,
        // or 68 for two answers, and the clock isn't moved, so only the length can cause the
        // failure.
        auto spoiled = c.before;
        const auto answer = test::page_answer(rig.link.transport.file_image(), 9);
        spoiled.insert(spoiled.end(), answer.begin(), answer.end());
        spoiled.insert(spoiled.end(), c.after.begin(), c.after.end());
        rig.link.transport.receive_ring().append(spoiled);
        rig.steps(2);  // fails without time passing, then sends again
        EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 01 20", "33 01 20"})) << c.name;
        // Shows that the second send threw away everything waiting. Leftover bytes would make the
        // good answer appended next too long as well.
        EXPECT_EQ(rig.link.transport.com_in_queued(), 0) << c.name;
        rig.link.transport.receive_ring().append(answer);
        rig.link.queue.Cmd_Process();
        EXPECT_TRUE(read.done()) << c.name;
        EXPECT_TRUE(matches(read, rig.link.transport.file_image())) << c.name;
        EXPECT_EQ(rig.questions, 0) << c.name;
    }
}

TEST(Engine, ThreeOverlongAnswersInARowAskDeviceNotFound) {
    EngineRig rig;
    rig.to_port();
    PageRead read(3, 3);
    read.queue(rig.link.queue);
    rig.link.queue.Cmd_Process();  // prepare
    auto overlong_attempt = [&] {
        rig.link.queue.Cmd_Process();  // send
        auto answer = test::page_answer(rig.link.transport.file_image(), 3);
        // The good answer is still complete behind the stray byte, yet the attempt counts as
        // failed, just like a silence, because nothing searches the ring for a valid start.
        answer.insert(answer.begin(), 0xFF);
        rig.link.transport.receive_ring().append(answer);
        rig.link.queue.Cmd_Process();  // 35 bytes waiting
    };
    overlong_attempt();
    overlong_attempt();
    EXPECT_EQ(rig.questions, 0);
    overlong_attempt();
    EXPECT_EQ(rig.questions, 1);
    EXPECT_TRUE(rig.flag_raised_while_asked);
    // The rig's clock starts at 5000 and was never advanced, so all three failures were counted
    // without waiting.
    EXPECT_EQ(rig.trace.now, 5000u);  // no deadline was waited for
    EXPECT_EQ(rig.trace.events.size(), 3u);
    // With no scripted reply the rig answered Retry, so the read remains queued instead of being
    // given up.
    EXPECT_TRUE(pending(read));
}

}  // namespace
}  // namespace kt43x
