/*
 * Converts between the recorder's temperature codes, Celsius and Fahrenheit. Codes become Celsius
 * first and pass through in_unit, so the scale and offset stand in one place for that direction.
 */
#include "temperature_unit.h"

#include <cstdio>

#include "link/device_memory.h"

namespace kt43x {

char unit_letter(TemperatureUnit unit) { return unit == TemperatureUnit::Fahrenheit ? 'F' : 'C'; }

TemperatureUnit unit_of_letter(char letter) {
    return letter == 'F' ? TemperatureUnit::Fahrenheit : TemperatureUnit::Celsius;
}

// 25 C gives 25 * 1.8 + 32 = 77 F; celsius_of undoes it.
double in_unit(double celsius, TemperatureUnit unit) {
    return unit == TemperatureUnit::Fahrenheit ? celsius * 1.8 + 32.0 : celsius;
}

double celsius_of(double value, TemperatureUnit unit) {
    return unit == TemperatureUnit::Fahrenheit ? (value - 32.0) / 1.8 : value;
}

double temperature_in(std::uint8_t code, TemperatureUnit unit) {
    return in_unit(temperature_celsius(code), unit);
}

std::string temperature_text(std::uint8_t code) {
    const double c = temperature_celsius(code);
    char text[32];
    std::snprintf(text, sizeof text, "%.1fC / %.1fF", c, in_unit(c, TemperatureUnit::Fahrenheit));
    return text;
}

double fahrenheit_to_celsius_entry(double fahrenheit) {
    // Single-precision constants, extended-precision arithmetic, single-precision result.
    const long double celsius = (static_cast<long double>(fahrenheit) - 32.0f) * 5.0f * 0.11111111f;
    // The constant is slightly above 1/9, so 189.5 F comes to just over 87.5; rounding to float
    // brings it back to exactly 87.5, which threshold_in_range accepts.
    return static_cast<float>(celsius);
}

}  // namespace kt43x
