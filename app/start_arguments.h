// The program's command line: at most one memory image file to open at once,
// --help and --version. Read before the window system is reached, so help,
// version and refusals need no display. Plain C++.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app_layer.h"

namespace kt43x {

struct StartChoice {
    enum class Action { OpenWindow, Print, Refuse };
    Action action = Action::OpenWindow;
    // OpenWindow: the image file to open as the source; without one the program asks for the interface.
    std::optional<std::string> imageFile;
    // Print: the text for standard output; Refuse: the one line for standard error.
    std::string text;

    // 0 for OpenWindow and Print, 2 for Refuse.
    int exitCode() const { return action == Action::Refuse ? 2 : 0; }
};

// The arguments after the program's name. Qt's own options (-platform,
// -style, ...) are not among them: its environment variables do the same.
StartChoice ParseStartArguments(const std::vector<std::string>& arguments);

}  // namespace kt43x
