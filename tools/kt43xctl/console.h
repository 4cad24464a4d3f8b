// What kt43xctl writes on standard error: its failure lines, the "Device Not
// Found" question and the dump's progress line. The serial port's failure
// hook writes from a port thread, so every write holds one lock, and a line
// never starts behind an unfinished progress line or question.
#pragma once

#include <optional>
#include <string>

namespace kt43x::ctl {

// "kt43xctl: MESSAGE" on a line of its own.
void report(const std::string& message);
// report(), then the exit code of a failed run.
int fail(const std::string& message);
// The serial port's failure hook: the report, and no progress drawn after it,
// since the process ends next.
void report_serial_failure(const std::string& what);

// Redraws the progress line: PAGES read of all the memory's pages.
void show_progress(int pages);
// Ends an unfinished progress line.
void end_progress();

// Asks QUESTION; the reply, or nothing at the end of standard input.
std::optional<std::string> ask(const std::string& question);

// A standard stream that is closed gets a stand-in: the next file opened (the
// port, an image) would otherwise take its number and receive its output.
// Standard output's stand-in refuses writes, so output then fails as it should.
void hold_closed_standard_streams();
// The run's exit code once standard output is flushed, or 1 with the reason
// said when anything written to it was lost (a full disk, a closed stream).
int finish_standard_output(int code);

}  // namespace kt43x::ctl
