// Export files are text with CR LF line ends; an existing file of the same
// name is replaced.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace report {

void WriteLines(std::ostream& out, const std::vector<std::string>& lines);
// False with the reason in why (no path) when the file could not be written.
bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                   std::string* why = nullptr);

}  // namespace report
