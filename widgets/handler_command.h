// The command line of the desktop's handler for web pages, from its
// registered form to the words of the program to run; no Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hyperlink {

// The registered command line cut at its first field code in double quotes
// (before the opening quote), else at its first bare field code, else kept
// whole; then a blank and the target. Field codes are %1 and the desktop
// entry's %u, %U, %f and %F.
std::string HandlerCommandLine(std::string_view registered, std::string_view target);

// The words of a command line: blanks separate, double quotes group, and a
// backslash inside quotes takes the next character as it is.
std::vector<std::string> CommandWords(std::string_view line);

// The Exec value of a desktop entry file's [Desktop Entry] group; empty when
// it has none.
std::string DesktopExec(std::string_view desktopFile);

}  // namespace hyperlink
