/*
 * Checks how fault settings are read from text and how the injector damages an answer before it is
 * sent. parse_fault turns "kind:rate" into a setting; an injector built from settings and a seed
 * then changes an answer in place through apply and returns the kind that struck, if any. The
 * outcome depends on the seed and on the calls made so far, so a run can be repeated.
 */
#include "emulator/fault_injector.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace kt43x::emu {
namespace {

// As long as a page answer. The bytes count from 1 to 34 and are all different, so a shifted or
// shortened copy is recognised.
std::vector<std::uint8_t> answer() {
    std::vector<std::uint8_t> a(34);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i + 1);
    return a;
}

TEST(FaultInjector, ParsesKindAndRate) {
    EXPECT_EQ(parse_fault("silence:0.25").kind, FaultKind::Silence);
    EXPECT_EQ(parse_fault("silence:0.25").rate, 0.25);
    EXPECT_EQ(parse_fault("hangup:1").kind, FaultKind::Hangup);
    EXPECT_EQ(parse_fault("crc:0").rate, 0.0);
    // Unknown kinds, missing or non-numeric rates, rates outside 0 to 1 and trailing text must all
    // throw.
    for (const char* bad : {"", "crc", "crc:", "crc:x", "crc:1.5", "crc:-0.1", "noise:0.1", "crc:0.1:2"})
        EXPECT_THROW(parse_fault(bad), std::invalid_argument) << bad;
}

TEST(FaultInjector, EachKindSpoilsTheAnswerItsWay) {
    const auto good = answer();
    struct Case {
        FaultKind kind;
        void (*check)(const std::vector<std::uint8_t>& good, const std::vector<std::uint8_t>& got);
    };
    const Case cases[] = {
        {FaultKind::Silence, [](const auto&, const auto& got) { EXPECT_TRUE(got.empty()); }},
        {FaultKind::Crc,
         [](const auto& good, const auto& got) {
             ASSERT_EQ(got.size(), 34u);
             EXPECT_TRUE(std::equal(good.begin(), good.begin() + 32, got.begin()));
             // Every bit of both check bytes is flipped: 33 (0x21) becomes 0xDE, while the data
             // stays whole.
             EXPECT_EQ(got[32], good[32] ^ 0xFF);
             EXPECT_EQ(got[33], good[33] ^ 0xFF);
         }},
        {FaultKind::Stray,
         [](const auto& good, const auto& got) {
             ASSERT_EQ(got.size(), 35u);
             EXPECT_TRUE(std::equal(good.begin(), good.end(), got.begin() + 1));
         }},
        {FaultKind::Short,
         [](const auto& good, const auto& got) {
             // At least one byte stays and at least one is lost, so a short answer is neither
             // silence nor complete.
             ASSERT_GE(got.size(), 1u);
             ASSERT_LE(got.size(), 33u);
             EXPECT_TRUE(std::equal(got.begin(), got.end(), good.begin()));
         }},
        {FaultKind::Hangup, [](const auto& good, const auto& got) { EXPECT_EQ(got, good); }},
    };
    for (const auto& c : cases) {
        // Rate 1 makes the fault strike on each call; the repeats cover kinds whose damage may
        // vary.
        FaultInjector faults({{c.kind, 1.0}}, 3);
        for (int i = 0; i < 20; ++i) {
            auto got = good;
            // A hangup leaves the bytes alone, so the returned kind is the caller's one sign of
            // it.
            EXPECT_EQ(faults.apply(got), c.kind);
            c.check(good, got);
        }
    }
}

TEST(FaultInjector, RateZeroNeverStrikes) {
    FaultInjector faults({{FaultKind::Crc, 0.0}, {FaultKind::Silence, 0.0}}, 1);
    for (int i = 0; i < 1000; ++i) {
        auto a = answer();
        EXPECT_FALSE(faults.apply(a));
        EXPECT_EQ(a, answer());
    }
}

TEST(FaultInjector, SameSeedSameFaults) {
    const std::vector<FaultSetting> settings = {{FaultKind::Crc, 0.05}, {FaultKind::Short, 0.3}};
    auto run = [&](std::uint32_t seed) {
        FaultInjector faults(settings, seed);
        std::vector<std::vector<std::uint8_t>> answers;
        std::map<FaultKind, int> counts;
        for (int i = 0; i < 2000; ++i) {
            auto a = answer();
            // One call reports at most one kind, so a struck answer is counted once.
            if (const auto f = faults.apply(a)) ++counts[*f];
            answers.push_back(a);
        }
        return std::pair{answers, counts};
    };
    const auto [first, counts] = run(42);
    EXPECT_EQ(first, run(42).first);
    EXPECT_NE(first, run(43).first);
    // About 5 % crc, and short on about 30 % of the rest.
    EXPECT_GT(counts.at(FaultKind::Crc), 50);
    // 5 % of 2000 is 100, and 30 % of the remaining 1900 is 570. The bounds leave room for chance
    // around both.
    EXPECT_LT(counts.at(FaultKind::Crc), 150);
    EXPECT_GT(counts.at(FaultKind::Short), 480);
    EXPECT_LT(counts.at(FaultKind::Short), 660);
}

}  // namespace
}  // namespace kt43x::emu
