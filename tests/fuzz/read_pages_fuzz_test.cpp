// `read-pages` through a Link wired to a scripted recorder whose answers come
// in random pieces and are often spoiled: corrupted, with stray bytes, cut
// short or missing. As long as a good answer comes in the end, the read must
// return exactly the image, having asked "Device Not Found" once for every
// three spoiled answers in a row at one page.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "fuzz_random.h"
#include "link/link.h"
#include "link/page_reader.h"
#include "link/protocol_senders.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

constexpr std::uint32_t kTarget = 3;
constexpr int kCases = 20000;
constexpr std::uint32_t kTickMs = 10;
// Far more questions than a case can owe; past it the link is broken, not unlucky.
constexpr int kMostQuestions = 50;

enum class Spoil { None, Corrupt, Stray, Short, Silence };

// A recorder on a line whose clock moves on by itself (a millisecond each time
// it is read) and with every pause. Each page read is answered in pieces that
// arrive over at most a few hundred milliseconds, well inside the deadline.
class ScriptedRecorder final : public FrameSink, public LinkClock {
public:
    // Some runs start just before the tick count wraps.
    ScriptedRecorder(fuzz::Random& random, const DeviceMemoryImage& image)
        : random_(random),
          image_(image),
          now_(random.chance(0.2) ? 0xFFFFFFFFu - random.between(0, 3000) : random.between(0, 1 << 30)) {}
    void attach(ReceiveRing& ring) { ring_ = &ring; }

    bool queue_byte(std::uint8_t) override { return true; }
    bool queue_three(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) override {
        const int address = b1 << 8 | b2;
        EXPECT_EQ(b0, 0x33);
        EXPECT_EQ(address % kPageSize, 0u);
        EXPECT_TRUE(pieces_.empty()) << "asked again while an answer was still arriving";
        requested.push_back(address / static_cast<int>(kPageSize));
        answer(requested.back());
        return true;
    }
    std::uint32_t tick_count() override {
        deliver();
        return now_++;
    }
    void pause(std::uint32_t ms) override {
        now_ += ms;
        deliver();
    }

    std::vector<int> requested;   // pages, one per request
    std::vector<Spoil> outcomes;  // what each request was answered with

private:
    struct Piece {
        std::uint32_t due;
        std::vector<std::uint8_t> bytes;
    };

    void answer(int page) {
        std::vector<std::uint8_t> bytes = test::page_answer(image_, page);
        Spoil spoil = Spoil::None;
        if (random_.chance(0.4)) spoil = static_cast<Spoil>(random_.between(1, 4));
        outcomes.push_back(spoil);
        switch (spoil) {
            case Spoil::None: break;
            case Spoil::Corrupt:  // one byte changed: a CRC-16 always sees it
                bytes[random_.between(0, 33)] ^= static_cast<std::uint8_t>(random_.between(1, 255));
                break;
            case Spoil::Stray:
                for (int n = random_.between(1, 3); n > 0; --n)
                    bytes.insert(bytes.begin() + random_.between(0, static_cast<int>(bytes.size())),
                                 random_.byte());
                break;
            case Spoil::Short: bytes.resize(random_.between(1, 33)); break;
            case Spoil::Silence: bytes.clear(); break;
        }
        // Random pieces. An overlong answer is never cut at 34 bytes or later:
        // resting at exactly 34 no check could tell it from a good answer, and
        // its tail arriving after the next request would belong to that one.
        const int size = static_cast<int>(bytes.size());
        const int last_cut = std::min(size, static_cast<int>(kAnswerSize)) - 1;
        std::vector<int> cuts = {0, size};
        for (int n = random_.between(0, 5); n > 0 && last_cut >= 1; --n)
            cuts.push_back(random_.between(1, last_cut));
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        std::uint32_t due = now_;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            due += static_cast<std::uint32_t>(random_.between(0, 60));
            pieces_.push_back({due, {bytes.begin() + cuts[k], bytes.begin() + cuts[k + 1]}});
        }
    }

    void deliver() {
        while (!pieces_.empty() && static_cast<std::int32_t>(now_ - pieces_.front().due) >= 0) {
            ring_->append(pieces_.front().bytes);
            pieces_.pop_front();
        }
    }

    fuzz::Random& random_;
    const DeviceMemoryImage& image_;
    ReceiveRing* ring_ = nullptr;
    std::deque<Piece> pieces_;
    std::uint32_t now_;
};

// The questions the engine owes: one for every third spoiled answer in a row at one page.
int questions_owed(const ScriptedRecorder& recorder) {
    int owed = 0, run = 0;
    for (std::size_t k = 0; k < recorder.outcomes.size(); ++k) {
        if (recorder.outcomes[k] == Spoil::None) {
            run = 0;
        } else if (++run == CommandQueue::kRetriesBeforeQuestion) {
            ++owed;
            run = 0;
        }
    }
    return owed;
}

TEST(FuzzReadPages, SpoiledAnswersEndInTheExactImage) {
    const std::uint32_t seed = fuzz::base_seed();
    DebugChannel quiet("/nonexistent/kt43x-fuzz");
    for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE(fuzz::case_name(seed, i));
        fuzz::Random random(seed, kTarget, i);
        DeviceMemoryImage image;
        for (auto& b : image) b = random.memory_byte();
        const int first = random.between(0, kPageCount - 1);
        const int last = std::min(kPageCount - 1, first + random.between(0, 5));
        // Some users give up at the first question.
        const bool exits = random.chance(0.1);

        ScriptedRecorder recorder(random, image);
        Link link(recorder, quiet);
        recorder.attach(link.transport.receive_ring());
        link.transport.route_to(DataSource::Kind::SerialPort);
        link.transport.attach_serial(&recorder);
        int questions = 0;
        link.queue.set_device_not_found_handler([&] {
            if (++questions > kMostQuestions) {
                ADD_FAILURE() << "asked " << questions << " times: no answer gets through";
                return DeviceNotFoundAnswer::ExitProgram;
            }
            return exits ? DeviceNotFoundAnswer::ExitProgram : DeviceNotFoundAnswer::Retry;
        });

        const auto pages = read_pages(link.queue, first, last, kTickMs);

        EXPECT_EQ(questions, questions_owed(recorder));
        // Pages are asked for in order, each until its good answer.
        int expected_page = first;
        for (std::size_t k = 0; k < recorder.requested.size(); ++k) {
            ASSERT_EQ(recorder.requested[k], expected_page) << "request " << k;
            if (recorder.outcomes[k] == Spoil::None) ++expected_page;
        }
        if (exits && questions > 0) {
            EXPECT_FALSE(pages.has_value());
            continue;
        }
        ASSERT_TRUE(pages.has_value());
        EXPECT_EQ(expected_page, last + 1);
        EXPECT_TRUE(std::equal(pages->begin(), pages->end(), image.begin() + first * kPageSize,
                               image.begin() + (last + 1) * kPageSize));
        EXPECT_EQ(link.queue.pending_commands(), 0u);
    }
}

}  // namespace
}  // namespace kt43x
