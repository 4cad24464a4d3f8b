// The threshold dialog's temperature entry, which kt43xctl start-mission takes too.
#include "mission/threshold_entry.h"

#include <gtest/gtest.h>

#include "link/device_memory.h"
#include "mission/temperature_unit.h"

namespace kt43x {
namespace {

// Checks how typed text becomes a Celsius temperature and then the recorder's register code. The
// text is read as a number, converted when Fahrenheit is chosen, and judged against the register's
// range in a separate step. Codes count half degrees from -40 C, so 25.5 C gives (25.5 + 40) * 2 =
// 131. Fixed tables feed the tests, which share no state.
struct ThresholdCase {
    const char* text;
    bool fahrenheit;
    std::uint8_t code;
};

class ThresholdEntry : public testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdEntry, GivesTheRegisterCode) {
    const auto& c = GetParam();
    const auto celsius = threshold_entry_celsius(c.text, c.fahrenheit);
    // The optional must hold a value before the next line dereferences it, so a refused text ends
    // the case here.
    ASSERT_TRUE(celsius);
    EXPECT_EQ(temperature_code(*celsius), c.code)
        << c.text << (c.fahrenheit ? " F" : " C") << " -> " << *celsius;
}

INSTANTIATE_TEST_SUITE_P(Table, ThresholdEntry,
                         testing::Values(ThresholdCase{"32", true, 80}, ThresholdCase{"25.5", false, 131},
                                         ThresholdCase{"-40", false, 0}, ThresholdCase{"87.5", false, 255},
                                         ThresholdCase{"189.5", true, 255},
                                         // 1.0 C, just on a half-degree edge.
                                         ThresholdCase{"33.8", true, 82}, ThresholdCase{"98.6", true, 154},
                                         ThresholdCase{"-40", true, 0}));

// Out-of-range entries still give a number, and threshold_in_range is what turns them down. The
// bounds are tight in both units: 189.5 F is exactly 87.5 C, while 189.6 F is about 87.56 C and
// already too high.
TEST(ThresholdEntry, OnlyWhatTheRegisterHoldsIsInRange) {
    const struct {
        const char* text;
        bool fahrenheit;
        bool in_range;
    } cases[] = {
        {"-40", false, true},       {"87.5", false, true},     {"-40", true, true},    {"189.5", true, true},
        {"0", false, true},         {"-40.1", false, false},   {"87.6", false, false}, {"-40.2", true, false},
        {"189.6", true, false},     {"212", true, false},      {"-45", false, false},  {"200", false, false},
        {"99999999", false, false}, {"-9999999", true, false},
    };
    for (const auto& c : cases) {
        const auto celsius = threshold_entry_celsius(c.text, c.fahrenheit);
        ASSERT_TRUE(celsius) << c.text;
        EXPECT_EQ(threshold_in_range(*celsius), c.in_range) << c.text << (c.fahrenheit ? " F" : " C");
    }
}

TEST(ThresholdEntry, FahrenheitKeepsSinglePrecisionConstants) {
    EXPECT_EQ(fahrenheit_to_celsius_entry(32), 0.0);
    EXPECT_EQ(fahrenheit_to_celsius_entry(212), 100.0);
    // 5 / 9 in double gives 0.999... here; the single-precision result is 1.
    EXPECT_LT((33.8 - 32.0) * 5.0 / 9.0, 1.0);
    EXPECT_EQ(fahrenheit_to_celsius_entry(33.8), 1.0);
    // The float 0.11111111 is a little above 1/9, which shows in the last digit.
    EXPECT_EQ(fahrenheit_to_celsius_entry(1), -17.2222233f);
    // The reference is worked out in long double and rounded to float once. The converter must
    // differ from it, so replacing its constants with more exact ones fails here.
    EXPECT_NE(fahrenheit_to_celsius_entry(1), static_cast<float>(-31.0L * 5 / 9));
}

struct ParseCase {
    const char* text;
    // No value means the text is refused, which is not the same as reading it as 0.
    std::optional<double> value;
};

TEST(ThresholdEntry, ReadsOneNumberFromTheFirstEightCharacters) {
    const ParseCase cases[] = {
        {"25.5", 25.5},
        {"  -12.5 ", -12.5},
        {"+5", 5.0},
        {"123456789", 12345678.0},  // the ninth character is never read
        {"5.", 5.0},
        {".5", 0.5},
        // Exponents would name values no conversion holds.
        {"1e2", std::nullopt},
        {"2e9", std::nullopt},
        {"1e39", std::nullopt},
        {"9e99", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"25.5C", std::nullopt},
        {"1,5", std::nullopt},
        {"+-5", std::nullopt},
        {"-", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"12 3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_temperature_entry(c.text), c.value) << '"' << c.text << '"';
    // A text that is no number gives no temperature from the whole entry either, instead of a
    // default.
    EXPECT_FALSE(threshold_entry_celsius("warm", false));
}

}  // namespace
}  // namespace kt43x
