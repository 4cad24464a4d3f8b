/*
 * Reads a typed temperature, turns it into single-precision Celsius and checks it against the
 * register's range. The range check is a separate call, so a parsed value may still lie outside
 * it.
 */
#include "threshold_entry.h"

#include <charconv>
#include <system_error>

#include "link/device_memory.h"
#include "temperature_unit.h"

namespace kt43x {

std::optional<double> parse_temperature_entry(std::string_view text) {
    // Cut before trimming, so leading blanks use up some of the eight characters.
    text = text.substr(0, kTemperatureEntryChars);
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Plain decimals only (sign, digits, one point): an exponent would let
    // eight characters name a value no register conversion can hold.
    std::string_view digits = text;
    // Takes off one sign only, so "+-5" fails the digit check below.
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string_view::npos ||
        digits.find('.') != digits.rfind('.') || digits.find_first_of("0123456789") == std::string_view::npos)
        return std::nullopt;
    // from_chars accepts a minus sign but not a plus.
    if (text[0] == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> threshold_entry_celsius(std::string_view text, bool fahrenheit) {
    const auto value = parse_temperature_entry(text);
    if (!value) return std::nullopt;
    return fahrenheit ? fahrenheit_to_celsius_entry(*value) : static_cast<float>(*value);
}

bool threshold_in_range(double celsius) {
    // Both ends count as inside. Values between half-degree steps, such as 20.3, pass too.
    return celsius >= temperature_celsius(0) && celsius <= temperature_celsius(255);
}

}  // namespace kt43x
