#include "text_file.h"

#include <sstream>

#include "link/file_replacement.h"

namespace report {

void WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const auto& line : lines) out << line << "\r\n";
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines, std::string* why) {
    std::ostringstream text;
    WriteLines(text, lines);
    return kt43x::replace_file(path, text.str(), why);
}

}  // namespace report
