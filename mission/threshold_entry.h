// The temperature threshold entry of the threshold dialog, which
// kt43xctl start-mission takes as well: the text to degrees Celsius as the
// dialog keeps them, and the range a threshold register holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kt43x {

// The temperature field: at most its first 8 characters are read and, less
// surrounding blanks, they must be one decimal number; nothing otherwise.
inline constexpr std::size_t kTemperatureEntryChars = 8;
std::optional<double> parse_temperature_entry(std::string_view text);

// The dialog's result for the field's text in either unit, in single precision.
std::optional<double> threshold_entry_celsius(std::string_view text, bool fahrenheit);
// Within what a threshold register holds, codes 0 to 255: -40.0 to 87.5 C.
bool threshold_in_range(double celsius);
inline constexpr const char* kThresholdRangeText =
    "Enter a temperature from -40.0 to 87.5 C (-40.0 to 189.5 F)";

}  // namespace kt43x
