// The temperature units the pages and the tool show, and every conversion
// between degrees Celsius and Fahrenheit: the recorder counts in half
// degrees Celsius, and nothing else in the tree converts.
#pragma once

#include <cstdint>
#include <string>

namespace kt43x {

enum class TemperatureUnit { Celsius, Fahrenheit };

// 'C' or 'F', as every text and file writes the unit.
char unit_letter(TemperatureUnit unit);
// 'F' is Fahrenheit, anything else Celsius (as the graph takes its unit letter).
TemperatureUnit unit_of_letter(char letter);

// A temperature in degrees Celsius, in the unit.
double in_unit(double celsius, TemperatureUnit unit);
// Back to degrees Celsius from a value shown in the unit.
double celsius_of(double value, TemperatureUnit unit);
// A temperature code in the unit.
double temperature_in(std::uint8_t code, TemperatureUnit unit);
// "%.1fC / %.1fF".
std::string temperature_text(std::uint8_t code);

// Celsius of a Fahrenheit entry of the threshold dialog, rounded to single
// precision as the dialog keeps it.
double fahrenheit_to_celsius_entry(double fahrenheit);

}  // namespace kt43x
