// A file's bytes as a string, empty where there is no file.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kt43x::test {

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace kt43x::test
