/*
 * Gets from a registered web page handler to the words of a program to run. DesktopExec reads the
 * command from an entry file, HandlerCommandLine puts the target in place of the field code, and
 * CommandWords splits a line into words. The functions share no state and report no errors: a
 * missing Exec gives an empty string, and an unclosed quote runs to the end of the line.
 */
#include "handler_command.h"

#include <algorithm>
#include <array>

namespace hyperlink {
namespace {

constexpr std::array<std::string_view, 5> kFieldCodes{"%1", "%u", "%U", "%f", "%F"};

std::size_t firstOf(std::string_view line, bool quoted) {
    std::size_t first = std::string_view::npos;
    for (std::string_view code : kFieldCodes) {
        const std::string needle = quoted ? "\"" + std::string(code) + "\"" : std::string(code);
        // npos is the largest value, so min passes over codes that aren't found.
        first = std::min(first, line.find(needle));
    }
    return first;
}

std::string_view trimmed(std::string_view s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

std::string HandlerCommandLine(std::string_view registered, std::string_view target) {
    std::size_t cut = firstOf(registered, true);
    if (cut == std::string_view::npos) cut = firstOf(registered, false);
    // Text after the field code is dropped: "web %u --x" with target T becomes "web", two blanks
    // and T. A cut of npos keeps the whole line.
    std::string line(registered.substr(0, cut));
    line += ' ';
    line += target;
    return line;
}

std::vector<std::string> CommandWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < line.size())
                word += line[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            // inWord decides, not the word's length, so a pair of empty quotes gives an empty word
            // and a run of blanks gives none.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string DesktopExec(std::string_view desktopFile) {
    bool inEntry = false;
    while (!desktopFile.empty()) {
        const auto end = desktopFile.find('\n');
        const std::string_view line = trimmed(desktopFile.substr(0, end));
        // A last line without a newline leaves the view empty, which ends the loop.
        desktopFile = end == std::string_view::npos ? std::string_view{} : desktopFile.substr(end + 1);
        if (line.starts_with('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const auto equals = line.find('=');
        if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == "Exec")
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return {};
}

}  // namespace hyperlink
