/*
 * Checks that a CSV field stays bare unless it holds a comma, a quote or a line break, and that
 * quotes inside it are doubled.
 */
#include "report/csv.h"

#include <gtest/gtest.h>

using namespace report;

TEST(Csv, FieldsThatWouldBreakARowAreQuoted) {
    const struct {
        const char* name;
        std::string text;
        std::string field;
    } cases[] = {
        {"plain", "Bay 4", "Bay 4"},
        {"empty", "", ""},
        {"a comma", "Bay 4, cold", "\"Bay 4, cold\""},
        {"quotes are doubled", "say \"cold\"", "\"say \"\"cold\"\"\""},
        {"a line feed", "two\nlines", "\"two\nlines\""},
        {"a lone CR", "two\rlines", "\"two\rlines\""},
        {"CR LF", "two\r\nlines", "\"two\r\nlines\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.name;
    // The empty last field still gets its comma, keeping three columns.
    EXPECT_EQ(CsvRow({"1", "a,b", ""}), "1,\"a,b\",");
}
