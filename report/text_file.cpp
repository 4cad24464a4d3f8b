#include "text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace report {

void WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const auto& line : lines) out << line << "\r\n";
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines, std::string* why) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        WriteLines(file, lines);
        file.close();
    }
    if (file) return true;
    if (why) *why = errno ? std::strerror(errno) : "the file could not be written";
    return false;
}

}  // namespace report
