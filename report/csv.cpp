/*
 * Formats CSV fields, rows and date texts, and recognises a CSV file name by its ending.
 */
#include "csv.h"

#include <algorithm>
#include <cctype>

#include "printf.h"

namespace report {

// Text with a comma, quote or line break is wrapped in quotes and its inner quotes are doubled, so
// a"b becomes "a""b". Other text passes unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    // The comma goes before each field except the first. No line end is added, and an empty list
    // gives an empty string.
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + CsvField(fields[i]);
    return row;
}

std::string IsoTime(const kt43x::DeviceDateTime& t) {
    return Printf("%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string IsoMinute(const kt43x::DeviceDateTime& t) {
    return Printf("%04d-%02d-%02dT%02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

std::string MinuteText(const kt43x::DeviceDateTime& t) {
    return Printf("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

bool IsCsvName(const std::string& path) {
    // Keeps the unsigned subtraction below from wrapping on short paths.
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // The unsigned char parameter matters because tolower is undefined for negative values other
    // than EOF.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".csv";
}

}  // namespace report
