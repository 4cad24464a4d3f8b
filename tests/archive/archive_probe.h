// The archive's database asked directly, past the archive's own code: the
// engine's integrity check and counts over the rows as they are stored, and
// changes made behind the program's back.
#pragma once

#include <string>
#include <vector>

namespace kt43x::test {

// The rows of one read-only statement on the archive at `url`, each column as
// text; a connection or statement that fails fails the test and gives no rows.
std::vector<std::vector<std::string>> archive_rows(const std::string& url, const std::string& sql);

// Runs the statements on the archive at `url` in a connection of its own; one that fails fails the test.
void archive_exec(const std::string& url, const std::vector<std::string>& statements);

}  // namespace kt43x::test
