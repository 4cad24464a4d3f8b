#include <gtest/gtest.h>

#include <deque>

#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

// A link over a file image whose answers the test can hold back or spoil.
struct EngineRig : test::LinkRig {
    std::deque<DeviceNotFoundAnswer> answers;
    int questions = 0;
    int close_requests = 0;
    bool flag_raised_while_asked = false;

    EngineRig() {
        link.route_to(DataSource::Kind::ImageFile);
        link.file_image() = test::patterned_image();
        link.set_device_not_found_handler([this] {
            ++questions;
            flag_raised_while_asked = link.device_not_found;
            auto a = answers.empty() ? DeviceNotFoundAnswer::Retry : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        });
        link.set_close_request_handler([this] { ++close_requests; });
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) link.Cmd_Process();
    }
};

struct PageRead {
    std::vector<std::uint8_t> buffer;
    std::uint8_t first, last;
    std::int32_t progress = -1;
    std::int32_t flag = kCompletionIdle;
    PageRead(std::uint8_t f, std::uint8_t l) : buffer((l - f + 1) * kPageSize), first(f), last(l) {}
    bool queue(Link& link) {
        return link.Cmd_Insert(CMD_READ_PAGE, buffer.data(), &first, &last, &progress, &flag);
    }
    bool matches(const DeviceMemoryImage& image) const {
        return std::equal(buffer.begin(), buffer.end(), image.begin() + first * kPageSize);
    }
};

TEST(Engine, EmptyQueueDoesNothing) {
    EngineRig rig;
    rig.link.Cmd_Process();
    EXPECT_EQ(rig.link.pending_commands(), 0u);
    EXPECT_TRUE(rig.trace.events.empty());
}

TEST(Engine, MultiPageReadReportsProgressAndCompletesOnLastPage) {
    EngineRig rig;
    rig.to_port();  // a line: one state change a step
    PageRead read(17, 19);
    read.queue(rig.link);
    EXPECT_EQ(read.flag, kCompletionPending);
    std::vector<std::int32_t> progress;
    // prepare, then send and receive for each page
    for (int step = 0; step < 7; ++step) {
        rig.link.Cmd_Process();
        if (step % 2 == 1)
            rig.link.receive_ring().append(test::page_answer(rig.link.file_image(), 17 + step / 2));
        if (progress.empty() || progress.back() != read.progress) progress.push_back(read.progress);
        if (step < 6) {
            EXPECT_EQ(read.flag, kCompletionPending) << step;
        }
    }
    EXPECT_EQ(progress, (std::vector<std::int32_t>{-1, 17, 18, 19}));
    EXPECT_EQ(read.flag, kCompletionDone);
    EXPECT_TRUE(read.matches(rig.link.file_image()));
    EXPECT_EQ(rig.link.pending_commands(), 0u);
}

// An image has no line to wait for: everything queued, reads and writes,
// completes in the one step, so a page or the tool reads at the machine's speed.
TEST(Engine, ImageCompletesEveryQueuedCommandInOneStep) {
    for (const auto kind : {DataSource::Kind::ImageFile, DataSource::Kind::BuiltinImage}) {
        EngineRig rig;
        rig.link.route_to(kind);
        const DeviceMemoryImage& image =
            kind == DataSource::Kind::ImageFile ? rig.link.file_image() : rig.link.builtin_image();
        std::uint8_t control = 0x00, address = 0x0B, value = 0x64;
        std::int32_t end_flag = kCompletionIdle;
        PageRead registers(0, 2), whole(0, kPageCount - 1), last(191, 191);
        rig.link.Cmd_Insert(CMD_END_MISSION, nullptr, nullptr, nullptr, nullptr, &end_flag);
        registers.queue(rig.link);
        rig.link.Cmd_Insert(CMD_CLEAR_MEMORY, &control, nullptr, nullptr, nullptr, nullptr);
        whole.queue(rig.link);
        rig.link.Cmd_Insert(CMD_WRITE_REGISTER, &address, &value, nullptr, nullptr, nullptr);
        last.queue(rig.link);
        rig.link.Cmd_Process();
        EXPECT_EQ(rig.link.pending_commands(), 0u);
        EXPECT_EQ(end_flag, kCompletionDone);
        for (const PageRead* read : {&registers, &whole, &last}) {
            EXPECT_EQ(read->flag, kCompletionDone);
            EXPECT_EQ(read->progress, read->last);
            EXPECT_TRUE(read->matches(image));
        }
        EXPECT_TRUE(rig.trace.events.empty());  // nothing on a line, no pause
        EXPECT_EQ(rig.questions, 0);
    }
}

TEST(Engine, SinglePageReadCompletesAfterOneGoodAnswer) {
    EngineRig rig;
    PageRead read(191, 191);
    read.queue(rig.link);
    rig.steps(1);
    EXPECT_EQ(read.flag, kCompletionDone);
    EXPECT_EQ(read.progress, 191);
    EXPECT_TRUE(read.matches(rig.link.file_image()));
}

TEST(Engine, BadCheckValueRetriesOnlyThatPage) {
    EngineRig rig;
    rig.to_port();  // answers now come only from the test
    PageRead read(4, 5);
    read.queue(rig.link);
    auto answer = [&](int page, bool spoil) {
        auto a = test::page_answer(rig.link.file_image(), page);
        if (spoil) a.back() ^= 1;
        rig.link.receive_ring().append(a);
    };
    rig.steps(2);  // prepare, send page 4
    answer(4, false);
    rig.steps(2);  // receive page 4, send page 5
    answer(5, true);
    rig.steps(2);  // bad crc, send page 5 again
    answer(5, false);
    rig.steps(1);
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 00 80", "33 00 A0", "33 00 A0"}));
    EXPECT_EQ(read.flag, kCompletionDone);
    EXPECT_TRUE(read.matches(rig.link.file_image()));
}

TEST(Engine, DeadlineIsEightHundredMilliseconds) {
    EngineRig rig;
    rig.to_port();
    PageRead read(0, 0);
    read.queue(rig.link);
    rig.steps(2);
    rig.trace.now += 800;
    rig.link.Cmd_Process();  // exactly at the deadline: still waiting
    EXPECT_EQ(rig.trace.events.size(), 1u);
    rig.trace.now += 1;
    rig.steps(2);  // past it: one retry, the page is sent again
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 00 00", "33 00 00"}));
}

TEST(Engine, TickCountWrapDoesNotExpireADeadline) {
    EngineRig rig;
    rig.to_port();
    rig.trace.now = 0xFFFFFF00u;
    PageRead read(0, 0);
    read.queue(rig.link);
    rig.steps(2);
    for (int i = 0; i < 50; ++i) {  // 500 ms, across the wrap
        rig.trace.now += 10;
        rig.link.Cmd_Process();
    }
    EXPECT_EQ(rig.trace.events.size(), 1u);
    rig.trace.now += 301;
    rig.link.Cmd_Process();
    rig.link.Cmd_Process();
    EXPECT_EQ(rig.trace.events.size(), 2u);
}

TEST(Engine, ThreeSilencesAskOnceAndRetryRestartsTheCount) {
    EngineRig rig;
    rig.to_port();
    PageRead read(2, 2);
    read.queue(rig.link);
    rig.link.Cmd_Process();  // prepare
    auto silent_attempt = [&] {
        rig.link.Cmd_Process();  // send
        rig.trace.now += 801;
        rig.link.Cmd_Process();  // deadline passed
    };
    silent_attempt();
    silent_attempt();
    EXPECT_EQ(rig.questions, 0);
    silent_attempt();
    EXPECT_EQ(rig.questions, 1);
    EXPECT_TRUE(rig.flag_raised_while_asked);
    EXPECT_FALSE(rig.link.device_not_found);
    silent_attempt();
    silent_attempt();
    EXPECT_EQ(rig.questions, 1);
    silent_attempt();
    EXPECT_EQ(rig.questions, 2);
    EXPECT_EQ(rig.close_requests, 0);

    // Retry sends the same page again, and an answer then completes the read.
    rig.link.Cmd_Process();
    EXPECT_EQ(rig.trace.events.back(), "33 00 40");
    rig.link.route_to(DataSource::Kind::ImageFile);
    rig.link.Read_Page_CMD(2);
    rig.link.Cmd_Process();
    EXPECT_EQ(read.flag, kCompletionDone);
}

TEST(Engine, FailuresOnDifferentPagesDoNotAddUp) {
    EngineRig rig;
    rig.to_port();
    PageRead read(0, 3);
    read.queue(rig.link);
    rig.link.Cmd_Process();  // prepare
    for (int page = 0; page <= 3; ++page) {
        for (int attempt = 0; attempt < 2; ++attempt) {  // two silences at every page
            rig.link.Cmd_Process();
            rig.trace.now += 801;
            rig.link.Cmd_Process();
        }
        rig.link.Cmd_Process();  // send again, then answer
        SimulatedRecorder(rig.link.file_image(), rig.link.receive_ring()).receive_frame(0x33, 0, page * 32);
        rig.link.Cmd_Process();
    }
    EXPECT_EQ(rig.questions, 0);
    EXPECT_EQ(read.flag, kCompletionDone);
    EXPECT_TRUE(read.matches(rig.link.file_image()));
}

TEST(Engine, ExitProgramAsksTheApplicationToClose) {
    EngineRig rig;
    rig.to_port();
    rig.answers = {DeviceNotFoundAnswer::ExitProgram};
    PageRead read(0, 0);
    read.queue(rig.link);
    rig.link.Cmd_Process();
    for (int i = 0; i < 3; ++i) {
        rig.link.Cmd_Process();
        rig.trace.now += 801;
        rig.link.Cmd_Process();
    }
    EXPECT_EQ(rig.questions, 1);
    EXPECT_EQ(rig.close_requests, 1);
    EXPECT_FALSE(rig.link.device_not_found);
}

TEST(Engine, CompletionFlagsOfEndMissionAndOtherCommands) {
    EngineRig rig;
    std::int32_t end_flag = kCompletionIdle;
    std::int32_t write_flag = kCompletionIdle;
    std::uint8_t address = 0x0B, value = 0x64;
    rig.link.Cmd_Insert(CMD_END_MISSION, nullptr, nullptr, nullptr, nullptr, &end_flag);
    EXPECT_EQ(end_flag, kCompletionPending);
    rig.link.Cmd_Insert(CMD_WRITE_REGISTER, &address, &value, nullptr, nullptr, nullptr);
    rig.link.Cmd_Process();
    EXPECT_EQ(end_flag, kCompletionDone);
    rig.link.Cmd_Process();
    EXPECT_EQ(write_flag, kCompletionIdle);
    EXPECT_EQ(rig.link.pending_commands(), 0u);
}

TEST(Engine, ArgumentsAreReadWhenTheCommandRuns) {
    EngineRig rig;
    rig.to_port();
    std::uint8_t rate = 1;
    rig.link.Cmd_Insert(CMD_BEGIN_MISSION_SOFTWARE, &rate, nullptr, nullptr, nullptr, nullptr);
    rate = 15;
    rig.link.Cmd_Process();
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"22 0D 0F"}));
}

TEST(Engine, CommandsRunInOrderAcrossTheRingWrap) {
    EngineRig rig;
    rig.to_port();
    std::uint8_t values[256];
    for (int i = 0; i < 256; ++i) values[i] = static_cast<std::uint8_t>(i);
    for (int round = 0; round < 3; ++round) {
        rig.trace.events.clear();
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(
                rig.link.Cmd_Insert(CMD_STATUS_REGISTER, &values[i], nullptr, nullptr, nullptr, nullptr));
        rig.steps(150);
        ASSERT_EQ(rig.trace.events.size(), 150u);
        for (int i = 0; i < 150; ++i) {
            char frame[16];
            std::snprintf(frame, sizeof frame, "22 14 %02X", i);
            EXPECT_EQ(rig.trace.events[i], frame);
        }
    }
}

TEST(Engine, FullRingAndUnknownCodesAreRefusedWithoutOverwriting) {
    EngineRig rig;
    rig.to_port();
    std::uint8_t v = 7;
    for (std::size_t i = 0; i < Link::kRingSize - 1; ++i)
        ASSERT_TRUE(rig.link.Cmd_Insert(CMD_CONTROL_REGISTER, &v, nullptr, nullptr, nullptr, nullptr));
    PageRead read(0, 0);
    EXPECT_FALSE(read.queue(rig.link));
    EXPECT_EQ(read.flag, kCompletionIdle);  // the caller will ask again
    EXPECT_EQ(rig.link.pending_commands(), Link::kRingSize - 1);
    rig.link.Cmd_Process();
    EXPECT_TRUE(read.queue(rig.link));

    EngineRig other;
    std::int32_t flag = kCompletionIdle;
    for (std::int32_t code : {0, 2, 6, 14, -1})
        EXPECT_FALSE(other.link.Cmd_Insert(code, &v, nullptr, nullptr, nullptr, &flag)) << code;
    EXPECT_EQ(flag, kCompletionIdle);
    EXPECT_EQ(other.link.pending_commands(), 0u);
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
        read.queue(rig.link);
        rig.steps(2);  // prepare, send
        auto spoiled = c.before;
        const auto answer = test::page_answer(rig.link.file_image(), 9);
        spoiled.insert(spoiled.end(), answer.begin(), answer.end());
        spoiled.insert(spoiled.end(), c.after.begin(), c.after.end());
        rig.link.receive_ring().append(spoiled);
        rig.steps(2);  // fails without time passing, then sends again
        EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 01 20", "33 01 20"})) << c.name;
        EXPECT_EQ(rig.link.com_in_queued(), 0) << c.name;
        rig.link.receive_ring().append(answer);
        rig.link.Cmd_Process();
        EXPECT_EQ(read.flag, kCompletionDone) << c.name;
        EXPECT_TRUE(read.matches(rig.link.file_image())) << c.name;
        EXPECT_EQ(rig.questions, 0) << c.name;
    }
}

TEST(Engine, ThreeOverlongAnswersInARowAskDeviceNotFound) {
    EngineRig rig;
    rig.to_port();
    PageRead read(3, 3);
    read.queue(rig.link);
    rig.link.Cmd_Process();  // prepare
    auto overlong_attempt = [&] {
        rig.link.Cmd_Process();  // send
        auto answer = test::page_answer(rig.link.file_image(), 3);
        answer.insert(answer.begin(), 0xFF);
        rig.link.receive_ring().append(answer);
        rig.link.Cmd_Process();  // 35 bytes waiting
    };
    overlong_attempt();
    overlong_attempt();
    EXPECT_EQ(rig.questions, 0);
    overlong_attempt();
    EXPECT_EQ(rig.questions, 1);
    EXPECT_TRUE(rig.flag_raised_while_asked);
    EXPECT_EQ(rig.trace.now, 5000u);  // no deadline was waited for
    EXPECT_EQ(rig.trace.events.size(), 3u);
    EXPECT_EQ(read.flag, kCompletionPending);
}

}  // namespace
}  // namespace kt43x
