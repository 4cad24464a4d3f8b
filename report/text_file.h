// Export files are text with CR LF line ends. A file is written whole or not
// at all: an existing file of the same name is replaced only by a complete one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace report {

void WriteLines(std::ostream& out, const std::vector<std::string>& lines);
// False with the reason in why (no path) when the file could not be written;
// an existing file is then as it was.
bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                   std::string* why = nullptr);

}  // namespace report
