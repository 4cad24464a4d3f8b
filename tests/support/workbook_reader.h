// A workbook as openpyxl reads it back (support/read_workbook.py), for tests
// that check what a spreadsheet program would find in it. The test target
// defines KT43X_PYTHON3 and KT43X_READ_WORKBOOK.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_command.h"

namespace kt43x::test {

// {"sheets": [{"name", "rows"}], "charts": [{"sheet", "type", "series"}]}; null when it cannot be read.
inline nlohmann::json read_workbook(const std::string& path) {
    const auto r = run_command({KT43X_PYTHON3, KT43X_READ_WORKBOOK, path});
    EXPECT_EQ(r.exit_code, 0) << path << ": " << r.err;
    return r.exit_code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
}

// What differs between two read-backs, as a JSON patch cut short: empty when equal.
inline std::string workbook_difference(const nlohmann::json& a, const nlohmann::json& b) {
    const auto patch = nlohmann::json::diff(a, b);
    return patch.empty() ? std::string() : patch.dump().substr(0, 800);
}

// The sheet of that name, or null.
inline nlohmann::json workbook_sheet(const nlohmann::json& book, const std::string& name) {
    if (book.is_object())
        for (const auto& sheet : book["sheets"])
            if (sheet["name"] == name) return sheet;
    return nlohmann::json();
}

}  // namespace kt43x::test
