// Archives that cannot be opened, each made in a folder of the test's own,
// with a part of the one-line reason the archive gives.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kt43x::test {

struct UnusableArchive {
    const char* name;
    std::function<std::string(const std::filesystem::path& folder)> url;
    const char* why;
};

inline const std::vector<UnusableArchive>& unusable_archives() {
    static const std::vector<UnusableArchive> cases = {
        {"a text file",
         [](const std::filesystem::path& folder) {
             std::ofstream(folder / "notes.txt") << "not an archive\n";
             return (folder / "notes.txt").string();
         },
         "is not an archive"},
        {"under a file",
         [](const std::filesystem::path& folder) {
             std::ofstream(folder / "plain") << "x";
             return (folder / "plain" / "archive.sqlite").string();
         },
         "cannot make the archive's folder"},
        {"a URL with a password",
         [](const std::filesystem::path&) { return std::string("postgresql://u:pw@h/db"); }, "password"},
    };
    return cases;
}

}  // namespace kt43x::test
