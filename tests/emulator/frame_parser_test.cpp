/*
 * Checks that a stream of bytes is cut into the right frames, however it arrives. Each byte goes
 * to the parser with a time in milliseconds, and a frame comes back on the byte that completes it.
 * The parser keeps an unfinished frame between calls, so the tests also cover what ends it: the
 * last operand, too long a gap or a reset.
 */
#include "emulator/frame_parser.h"

#include <gtest/gtest.h>

#include <vector>

namespace kt43x::emu {
namespace {

// Gives all the bytes the same time, so no gap can arise within one call. The parser is passed in
// and keeps its partial frame for the next call.
std::vector<Frame> parse(FrameParser& parser, const std::vector<std::uint8_t>& bytes, std::int64_t at = 0) {
    std::vector<Frame> frames;
    for (std::uint8_t b : bytes)
        if (auto f = parser.feed(b, at)) frames.push_back(*f);
    return frames;
}

struct ParseCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<Frame> frames;
    std::size_t dropped;
};

TEST(FrameParser, SplitsStreamsIntoFrames) {
    // Addresses come high byte first: 0x17 0xE0 is 0x17E0. In the stray case 0x00, 0xFF and 0x7E
    // are dropped, but 0x0D and 0x0A count as operands of the write.
    const ParseCase cases[] = {
        {"page read", {0x33, 0x17, 0xE0}, {{FrameKind::ReadPage, 0x17E0}}, 0},
        {"register write", {0x22, 0x0E, 0x40}, {{FrameKind::WriteRegister, 0x0E, 0x40}}, 0},
        {"one-byte commands", {0xA5, 0x55}, {{FrameKind::ClearMemory}, {FrameKind::Convert}}, 0},
        {"operands may look like commands",
         {0x22, 0x33, 0xA5, 0x33, 0x00, 0x55},
         {{FrameKind::WriteRegister, 0x33, 0xA5}, {FrameKind::ReadPage, 0x0055}},
         0},
        {"stray bytes between frames",
         {0x00, 0xFF, 0x22, 0x0D, 0x0A, 0x7E},
         {{FrameKind::WriteRegister, 0x0D, 0x0A}},
         3},
        {"partial frame waits", {0x33, 0x01}, {}, 0},
    };
    for (const auto& c : cases) {
        FrameParser parser;
        EXPECT_EQ(parse(parser, c.bytes), c.frames) << c.name;
        EXPECT_EQ(parser.dropped_bytes(), c.dropped) << c.name;
    }
}

TEST(FrameParser, SameFramesWhateverTheSplit) {
    const std::vector<std::uint8_t> stream = {0x22, 0x12, 0xFF, 0x22, 0x13, 0xFF, 0x33, 0x01, 0x00, 0xA5};
    const std::vector<Frame> expected = {{FrameKind::WriteRegister, 0x12, 0xFF},
                                         {FrameKind::WriteRegister, 0x13, 0xFF},
                                         {FrameKind::ReadPage, 0x0100},
                                         {FrameKind::ClearMemory}};
    // Both ends are included, so one of the two parts may be empty.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        FrameParser parser;
        auto frames = parse(parser, {stream.begin(), stream.begin() + split}, 0);
        // The second part comes 50 ms later, a pause that must not break up a frame.
        const auto rest = parse(parser, {stream.begin() + split, stream.end()}, 50);
        frames.insert(frames.end(), rest.begin(), rest.end());
        EXPECT_EQ(frames, expected) << "split at " << split;
    }
}

TEST(FrameParser, AbandonedFrameIsDroppedAfterAGap) {
    FrameParser parser;
    EXPECT_TRUE(parse(parser, {0x22, 0x0E}, 1000).empty());
    // Within the gap the next byte still completes the frame ...
    FrameParser patient;
    parse(patient, {0x22, 0x0E}, 1000);
    // A byte arriving exactly kFrameGapMs after the last one still belongs to the frame; one
    // millisecond more and it does not.
    EXPECT_EQ(parse(patient, {0x40}, 1000 + FrameParser::kFrameGapMs),
              (std::vector<Frame>{{FrameKind::WriteRegister, 0x0E, 0x40}}));
    // ... after it the old bytes are gone and a new frame starts clean.
    EXPECT_EQ(parse(parser, {0x33, 0x00, 0x20}, 1001 + FrameParser::kFrameGapMs),
              (std::vector<Frame>{{FrameKind::ReadPage, 0x0020}}));
    // The abandoned 0x22 and 0x0E are counted as dropped.
    EXPECT_EQ(parser.dropped_bytes(), 2u);
}

TEST(FrameParser, ResetForgetsAPartialFrame) {
    FrameParser parser;
    parse(parser, {0x33, 0x00});
    parser.reset();
    // Without the reset 0xA5 would complete a page read of 0x00A5; after it, the byte is a command
    // again.
    EXPECT_EQ(parse(parser, {0xA5}), (std::vector<Frame>{{FrameKind::ClearMemory}}));
}

}  // namespace
}  // namespace kt43x::emu
