// Comma-separated values as RFC 4180 has them: a field holding a comma, a
// quote or a line break is quoted, its quotes doubled; rows end with CR LF
// (the text file writer adds it).
#pragma once

#include <string>
#include <vector>

#include "link/device_memory.h"

namespace report {

std::string CsvField(const std::string& text);
std::string CsvRow(const std::vector<std::string>& fields);
// ISO 8601 local time: "2001-03-15T14:05:00".
std::string IsoTime(const kt43x::DeviceDateTime& t);
// The same to the minute: "2001-03-15T14:05".
std::string IsoMinute(const kt43x::DeviceDateTime& t);
// The minute as labels and messages show it: "2001-03-15 14:05".
std::string MinuteText(const kt43x::DeviceDateTime& t);
// Whether a chosen file name asks for CSV: it ends in ".csv", in any case.
bool IsCsvName(const std::string& path);

}  // namespace report
