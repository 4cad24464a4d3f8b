// Runs a program of ours and collects its exit code and both output streams.
#pragma once

#include <string>
#include <vector>

namespace kt43x::test {

struct CommandResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

CommandResult run_command(const std::vector<std::string>& argv, const std::string& stdin_text = "");

}  // namespace kt43x::test
