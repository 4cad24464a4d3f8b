// A command on several recorders at once: the tool runs itself once per port,
// all at the same time, and merges what the runs print.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kt43x::ctl {

// The ports of a --ports-from file: one a line, blank lines and lines that
// start with # skipped. Nothing, with the reason, when it cannot be read.
std::optional<std::vector<std::string>> ports_from_file(const std::string& path, std::string* why);

// Runs the command line once per port, each run with that port alone in
// place of every --port and --ports-from. Each line a run prints comes out
// as it arrives behind "PORT: ", on the stream it was printed on; with json,
// each run's standard output is one line at the end instead, its object with
// the port added. 0 when every run ended with 0.
int run_on_each_port(int argc, char** argv, const std::vector<std::string>& ports, bool json);

}  // namespace kt43x::ctl
