// The emulator's frame parser over random streams: frames sent whole among
// noise and abandoned frames come out exactly, and from any bytes at all it
// never yields a frame that was not sent whole within the frame gap.
#include <gtest/gtest.h>

#include <vector>

#include "emulator/frame_parser.h"
#include "fuzz_random.h"

namespace kt43x::emu {
namespace {

// Each test has its own number, so that the same seed and case give the two of them unrelated
// streams.
constexpr std::uint32_t kStructuredTarget = 4;
constexpr std::uint32_t kRawTarget = 5;
constexpr int kCases = 50000;

// A byte and the time in milliseconds at which the parser is given it.
struct Timed {
    std::uint8_t byte;
    std::int64_t at;
};

// The bytes of a frame as they travel. A page address goes high byte first, so 0x0220 is sent as
// 0x02, 0x20 after the start byte; a register address has a single byte.
std::vector<std::uint8_t> frame_bytes(const Frame& f) {
    switch (f.kind) {
        case FrameKind::WriteRegister:
            return {kFrameWriteRegister, static_cast<std::uint8_t>(f.address), f.value};
        case FrameKind::ReadPage:
            return {kFrameReadPage, static_cast<std::uint8_t>(f.address >> 8),
                    static_cast<std::uint8_t>(f.address)};
        case FrameKind::ClearMemory: return {kFrameClearMemory};
        case FrameKind::Convert: return {kFrameConvert};
    }
    return {};
}

bool starts_frame(std::uint8_t b) {
    return b == kFrameWriteRegister || b == kFrameReadPage || b == kFrameClearMemory || b == kFrameConvert;
}

// The address of a register write is drawn as one byte because frame_bytes sends no more than
// that; a larger one could not come back equal.
Frame random_frame(fuzz::Random& random) {
    switch (random.between(0, 3)) {
        case 0: return {FrameKind::WriteRegister, random.byte(), random.byte()};
        case 1: return {FrameKind::ReadPage, static_cast<std::uint16_t>(random.byte() << 8 | random.byte())};
        case 2: return {FrameKind::ClearMemory};
        default: return {FrameKind::Convert};
    }
}

TEST(FuzzFrameParser, FramesAmongNoiseAndAbandonedFramesComeOutExactly) {
    const std::uint32_t seed = fuzz::base_seed();
    for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE(fuzz::case_name(seed, i));
        fuzz::Random random(seed, kStructuredTarget, i);
        std::vector<Timed> stream;
        std::vector<Frame> sent;
        std::size_t noise = 0;
        std::int64_t now = random.between(0, 1 << 20);
        auto send = [&](const std::vector<std::uint8_t>& bytes) {
            for (std::uint8_t b : bytes) {
                stream.push_back({b, now});
                // The gap may be exactly kFrameGapMs, so the test also holds the parser to
                // accepting a frame at the very limit.
                now += random.between(0, FrameParser::kFrameGapMs);
            }
        };
        for (int n = random.between(1, 12); n > 0; --n) {
            switch (random.between(0, 3)) {
                case 0: {  // a byte that cannot start a frame
                    std::uint8_t b;
                    // Drawn again until it is no start byte; otherwise it could open a frame and
                    // swallow the bytes sent after it.
                    do b = random.byte();
                    while (starts_frame(b));
                    send({b});
                    ++noise;
                    break;
                }
                case 1: {  // a three-byte frame left unfinished, then a pause
                    auto bytes = frame_bytes(random_frame(random));
                    // A one-byte frame cannot be left unfinished, so this round then sends
                    // nothing.
                    if (bytes.size() < 3) break;
                    bytes.resize(random.between(1, 2));
                    send(bytes);
                    noise += bytes.size();
                    // Comes on top of the random gap after the last byte, so the pause is over the
                    // limit even when that gap was 0. The parser must then give up the one or two
                    // bytes it holds and count them as dropped.
                    now += FrameParser::kFrameGapMs + 1;
                    break;
                }
                // Stands for two of the four draws, so about half the rounds send a whole frame.
                default: {
                    const Frame f = random_frame(random);
                    send(frame_bytes(f));
                    sent.push_back(f);
                }
            }
        }
        // A last whole frame, so no unfinished one is left waiting at the end.
        sent.push_back(random_frame(random));
        send(frame_bytes(sent.back()));
        FrameParser parser;
        std::vector<Frame> parsed;
        for (const Timed& t : stream)
            if (auto f = parser.feed(t.byte, t.at)) parsed.push_back(*f);
        EXPECT_EQ(parsed, sent);
        // Each noise byte and each byte of an abandoned frame must be counted once, and no byte of
        // a whole frame.
        EXPECT_EQ(parser.dropped_bytes(), noise);
    }
}

TEST(FuzzFrameParser, AnyBytesYieldOnlyFramesSentWhole) {
    const std::uint32_t seed = fuzz::base_seed();
    for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE(fuzz::case_name(seed, i));
        fuzz::Random random(seed, kRawTarget, i);
        std::vector<Timed> stream;
        std::int64_t now = 0;
        for (int n = random.between(0, 40); n > 0; --n) {
            // Half of them frame starts, so frames do form by chance.
            static constexpr std::uint8_t kStarts[] = {kFrameWriteRegister, kFrameReadPage, kFrameClearMemory,
                                                       kFrameConvert};
            const std::uint8_t b = random.chance(0.5) ? kStarts[random.between(0, 3)] : random.byte();
            stream.push_back({b, now});
            // Gaps are mostly short, with a longer range one time in ten. The test does not plan
            // which frames survive; it judges afterwards each frame the parser yields.
            now += random.chance(0.1) ? random.between(0, 400) : random.between(0, 20);
        }
        FrameParser parser;
        std::size_t in_frames = 0;
        for (std::size_t k = 0; k < stream.size(); ++k) {
            const auto f = parser.feed(stream[k].byte, stream[k].at);
            if (!f) continue;
            const auto bytes = frame_bytes(*f);
            // A frame cannot hold more bytes than were fed so far. Checked first, because the
            // unsigned subtraction below would otherwise wrap round.
            ASSERT_LE(bytes.size(), k + 1);
            const std::size_t from = k + 1 - bytes.size();
            for (std::size_t j = 0; j < bytes.size(); ++j) {
                // The frame has to be made of the last bytes fed, in order: a three-byte frame
                // yielded at k = 4 must match bytes 2, 3 and 4.
                ASSERT_EQ(stream[from + j].byte, bytes[j]) << "frame ending at byte " << k;
                if (j > 0) {
                    // The limit applies between neighbouring bytes, not to the frame as a whole.
                    ASSERT_LE(stream[from + j].at - stream[from + j - 1].at, FrameParser::kFrameGapMs)
                        << "frame ending at byte " << k;
                }
            }
            in_frames += bytes.size();
        }
        // Every byte went into a frame, was dropped, or waits in an unfinished one.
        const std::size_t waiting = stream.size() - in_frames - parser.dropped_bytes();
        // The longest frame has three bytes and is yielded with its third, so at most two can be
        // waiting. If bytes were counted twice, the unsigned difference would wrap to a huge
        // number and fail here too.
        EXPECT_LE(waiting, 2u);
    }
}

}  // namespace
}  // namespace kt43x::emu
