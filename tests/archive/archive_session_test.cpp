// The window's archive session against real SQLite files: the open and the
// requests on the worker thread, their answers in order on the thread that made
// it, a failed open's reason for every request, and nothing after it is gone.
#include "archive/archive_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "support/unusable_archives.h"
#include "support/archive_folder.h"
#include "support/image_fixtures.h"

namespace kt43x::test {
namespace {

using archive::Answer;
using archive::ArchiveLocation;
using archive::ArchiveSession;
using archive::MissionArchive;

// Collects what the session reports about its open. The callback holds a pointer to this object,
// so it has to outlive the session and stay where it is; the tests declare it before the session
// for that reason.
struct Opened {
    std::vector<Answer<ArchiveLocation>> heard;
    auto report() {
        return [this](const Answer<ArchiveLocation>& answer) { heard.push_back(answer); };
    }
};

TEST(ArchiveSession, AnswersComeInTheOrderAskedOnTheThreadThatMadeIt) {
    ArchiveFolder rig;
    Opened opened;
    ArchiveSession session(rig.url, opened.report());
    const auto making = std::this_thread::get_id();

    std::vector<std::thread::id> workers;  // written on the worker, read once the answers are in
    std::vector<int> order;
    std::vector<std::thread::id> answering;
    std::optional<archive::StoreResult> stored;
    session.ask(
        [&](MissionArchive& a, std::string* why) {
            return a.store(kt430_mission_image(), archive::local_origin("kt43x"), why);
        },
        [&](const Answer<archive::StoreResult>& answer) {
            stored = answer.value;
            EXPECT_TRUE(answer.value) << answer.why;
        });
    constexpr int kAsked = 20;
    // The request takes i by value because it may run on the worker after the loop has moved on; a
    // reference would read a changed or dead counter.
    for (int i = 0; i < kAsked; ++i)
        session.ask(
            [&workers, i](MissionArchive& a, std::string* why) -> std::optional<int> {
                workers.push_back(std::this_thread::get_id());
                const auto count = a.count_missions({}, why);
                // Encodes both the turn and the count: request 3 gives 31 when it sees the one
                // stored mission, and 30 if it ran before the store.
                return count ? std::optional<int>(i * 10 + static_cast<int>(*count)) : std::nullopt;
            },
            [&](const Answer<int>& answer) {
                EXPECT_TRUE(answer.value) << answer.why;
                // A failed request adds -1 instead of nothing, so the list still reaches its full
                // length and the wait below can end.
                order.push_back(answer.value.value_or(-1));
                answering.push_back(std::this_thread::get_id());
            });
    ASSERT_TRUE(pump_until([&] { return order.size() == kAsked; }));

    ASSERT_EQ(opened.heard.size(), 1u);
    ASSERT_TRUE(opened.heard[0].value) << opened.heard[0].why;
    EXPECT_EQ(opened.heard[0].value->path, rig.url);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isNew);
    // Each saw the mission stored before it, and came back in turn.
    std::vector<int> expected;
    for (int i = 0; i < kAsked; ++i) expected.push_back(i * 10 + 1);
    EXPECT_EQ(order, expected);
    for (const auto& id : answering) EXPECT_EQ(id, making);
    ASSERT_EQ(workers.size(), static_cast<std::size_t>(kAsked));
    for (const auto& id : workers) {
        EXPECT_NE(id, making);
        EXPECT_EQ(id, workers.front());
    }
    EXPECT_EQ(rig.images(), std::vector<DeviceMemoryImage>{kt430_mission_image()});
}

TEST(ArchiveSession, AFailedOpenIsReportedOnceAndAnswersEveryRequestWithItsReason) {
    for (const auto& c : unusable_archives()) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Opened opened;
        // Atomic because a request that did run would count on the worker while this thread reads
        // it.
        std::atomic<int> ran = 0;
        std::vector<Answer<int>> answers;
        {
            ArchiveSession session(c.url(folder.path), opened.report());
            // Asked without waiting for the open, so the requests may be queued before its failure
            // is known; they must be answered all the same.
            for (int i = 0; i < 3; ++i)
                session.ask(
                    [&](MissionArchive&, std::string*) -> std::optional<int> {
                        ++ran;
                        return 1;
                    },
                    [&](const Answer<int>& answer) { answers.push_back(answer); });
            ASSERT_TRUE(pump_until([&] { return answers.size() == 3; }));
        }
        // Checked after the session is gone: three requests on a failed archive still give a
        // single report of the open.
        ASSERT_EQ(opened.heard.size(), 1u);
        EXPECT_FALSE(opened.heard[0].value);
        const std::string& why = opened.heard[0].why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        for (const auto& answer : answers) {
            EXPECT_FALSE(answer.value);
            EXPECT_EQ(answer.why, why);
        }
        EXPECT_EQ(ran, 0);
    }
}

TEST(ArchiveSession, GoingAwayFinishesTheRequestInHandAndAnswersNothingMore) {
    ArchiveFolder rig;
    Opened opened;
    // Shared between this thread, the worker and the releaser, hence atomic: the worker raises
    // inHand and then spins until release is set.
    std::atomic<bool> inHand = false, release = false;
    std::atomic<int> later = 0;
    int answers = 0;
    std::thread releaser;
    bool started = false;
    {
        ArchiveSession session(rig.url, opened.report());
        // Waits for the open first, so that the request asked next can be taken up at once.
        ASSERT_TRUE(pump_until([&] { return !opened.heard.empty(); }));
        session.ask(
            [&](MissionArchive& a, std::string* why) {
                inHand = true;
                while (!release) std::this_thread::yield();
                return a.store(kt430_mission_image(), archive::local_origin("kt43x"), why);
            },
            [&](const Answer<archive::StoreResult>&) { ++answers; });
        for (int i = 0; i < 5; ++i)
            session.ask(
                [&](MissionArchive& a, std::string* why) {
                    ++later;
                    return a.count_missions({}, why);
                },
                [&](const Answer<std::size_t>&) { ++answers; });
        // Kept in a variable and asserted only after the join. An ASSERT here would return before
        // the releaser exists, and the session's destructor would then wait for a request that
        // spins forever.
        started = eventually([&] { return inHand.load(); });
        // Freed while the session is going away.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            release = true;
        });
    }
    // Comes before the ASSERT below, since leaving the test with a joinable thread would call
    // std::terminate.
    releaser.join();
    ASSERT_TRUE(started);
    // The wait is expected to time out: for 300 ms any answer still on its way to this thread gets
    // its chance to arrive, and none may.
    EXPECT_FALSE(pump_until([&] { return answers > 0; }, std::chrono::milliseconds(300)));
    // The five counting requests were queued behind the store, so none may have started once the
    // session began to go away.
    EXPECT_EQ(later, 0);
    // The store in hand was finished.
    EXPECT_EQ(rig.images(), std::vector<DeviceMemoryImage>{kt430_mission_image()});
}

}  // namespace
}  // namespace kt43x::test
