// The one place that converts between the units.
#include "mission/temperature_unit.h"

#include <gtest/gtest.h>

namespace kt43x {
namespace {

TEST(Temperature, TextInBothUnits) {
    // A code counts half degrees from -40: 0x7E is 126, so 126 / 2 - 40 = 23.0 C, and 23.0 * 1.8 +
    // 32 = 73.4 F. Code 0 reads the same in both units because the scales meet at -40.
    const struct {
        std::uint8_t code;
        const char* text;
    } cases[] = {{0, "-40.0C / -40.0F"},
                 {255, "87.5C / 189.5F"},
                 {0x7E, "23.0C / 73.4F"},
                 {80, "0.0C / 32.0F"},
                 {81, "0.5C / 32.9F"}};
    for (const auto& c : cases) EXPECT_EQ(temperature_text(c.code), c.text) << int(c.code);
}

TEST(Temperature, CodesInEachUnitAndBack) {
    const struct {
        std::uint8_t code;
        double celsius, fahrenheit;
    } cases[] = {{0, -40.0, -40.0}, {80, 0.0, 32.0}, {120, 20.0, 68.0}, {255, 87.5, 189.5}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(temperature_in(c.code, TemperatureUnit::Celsius), c.celsius) << int(c.code);
        EXPECT_DOUBLE_EQ(temperature_in(c.code, TemperatureUnit::Fahrenheit), c.fahrenheit) << int(c.code);
        // The way back from Fahrenheit may round in the last digits, hence the tolerance; from
        // Celsius the value must come back unchanged.
        EXPECT_NEAR(celsius_of(c.fahrenheit, TemperatureUnit::Fahrenheit), c.celsius, 1e-12) << int(c.code);
        EXPECT_DOUBLE_EQ(celsius_of(c.celsius, TemperatureUnit::Celsius), c.celsius) << int(c.code);
    }
}

TEST(Temperature, UnitLetters) {
    EXPECT_EQ(unit_letter(TemperatureUnit::Celsius), 'C');
    EXPECT_EQ(unit_letter(TemperatureUnit::Fahrenheit), 'F');
    EXPECT_EQ(unit_of_letter('F'), TemperatureUnit::Fahrenheit);
    EXPECT_EQ(unit_of_letter('C'), TemperatureUnit::Celsius);
    // A zero character is not an error but falls back to Celsius.
    EXPECT_EQ(unit_of_letter(0), TemperatureUnit::Celsius) << "a graph without a unit letter counts in C";
}

}  // namespace
}  // namespace kt43x
