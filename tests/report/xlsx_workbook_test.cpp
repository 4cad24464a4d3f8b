// The workbook writer on its own: what a name asks for, the cell kinds read
// back by openpyxl, and a workbook libxlsxwriter refuses, which says why and
// leaves the existing file and no temporary file behind.
#include "report/xlsx_workbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/file_text.h"
#include "support/temp_folder.h"
#include "support/workbook_reader.h"

using namespace report;
namespace fs = std::filesystem;

// The ending is compared without regard to case and must include the dot, so "xlsx" fails while
// ".xlsx" alone passes. Only the last ending counts, as "a.xlsx.csv" shows.
TEST(XlsxWorkbook, ANameEndingInXlsxAsksForAWorkbook) {
    const struct {
        const char* name;
        bool workbook;
    } cases[] = {{"Datalog.xlsx", true}, {"DATALOG.XLSX", true}, {"a.XlSx", true},      {".xlsx", true},
                 {"Datalog.xls", false}, {"xlsx", false},        {"a.xlsx.csv", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsWorkbookName(c.name), c.workbook) << c.name;
}

TEST(XlsxWorkbook, EachCellReadsBackAsItsKind) {
    kt43x::test::TempFolder folder;
    const std::string path = (folder.path / "cells.xlsx").string();
    WorkbookSheet sheet{"Cells", {"Number", "Temperature", "Volts", "Time", "Text", "Truth", "Empty"}, {}};
    // One cell of each kind, in the order of the headings. A cell given without a format is
    // expected back as "General".
    sheet.rows.push_back({{12.0},
                          {41.9, NumberFormat::OneDecimal},
                          {0.504, NumberFormat::ThreeDecimals},
                          {kt43x::DeviceDateTime{2099, 12, 31, 4, 23, 59, 0}, NumberFormat::DateTime},
                          {std::string("Caf\xC3\xA9")},
                          {true},
                          {}});
    ASSERT_TRUE(WriteWorkbookFile(path, {{sheet}, std::nullopt}));
    const auto book = kt43x::test::read_workbook(path);
    // Row 0 holds the column headings, so the first data row is at index 1.
    const auto row = kt43x::test::workbook_sheet(book, "Cells")["rows"][1];
    // Asserted before the cells are indexed, and it also shows that the empty last cell still
    // takes up a place in the row.
    ASSERT_EQ(row.size(), 7u) << row;
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(row[0], (nlohmann::json{{"number", 12.0}, {"format", "General"}}));
    EXPECT_EQ(row[1], (nlohmann::json{{"number", 41.9}, {"format", "0.0"}}));
    EXPECT_EQ(row[2], (nlohmann::json{{"number", 0.504}, {"format", "0.000"}}));
    // The time comes back as a real date value with a display format, not as text. The fourth
    // number of the DeviceDateTime, 4, has no part in it.
    EXPECT_EQ(row[3], (nlohmann::json{{"time", "2099-12-31T23:59:00"}, {"format", "yyyy-mm-dd hh:mm"}}));
    EXPECT_EQ(row[4], (nlohmann::json{{"text", "Caf\xC3\xA9"}, {"format", "General"}}));
    EXPECT_EQ(row[5], (nlohmann::json{{"truth", true}, {"format", "General"}}));
    EXPECT_TRUE(row[6].is_null());
    // Makes the same workbook in memory. An xlsx file is a ZIP archive, and those begin with "PK";
    // the null pointer shows that a caller may do without the reason.
    const auto bytes = WorkbookBytes({{sheet}, std::nullopt}, nullptr);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->starts_with("PK"));
}

TEST(XlsxWorkbook, AWorkbookThatCannotBeMadeLeavesTheFileAsItWas) {
    kt43x::test::TempFolder folder;
    const fs::path path = folder.path / "kept.xlsx";
    // The unnamed stream closes at the end of the statement, so the old content is on disk before
    // the first attempt.
    std::ofstream(path) << "the previous file\n";
    const struct {
        const char* name;
        std::string sheet;
    } cases[] = {{"a character Excel refuses", "Data/log"}, {"too long", std::string(32, 'x')}};
    // Excel forbids a slash in a sheet name and allows at most 31 characters, so the second name
    // is one too long.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(WriteWorkbookFile(path.string(), {{{c.sheet, {"A"}, {}}}, std::nullopt}, &why))
            << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        // The reason must be a single line, so that it fits into a message.
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(kt43x::test::file_text(path), "the previous file\n") << c.name;
        // Exactly one entry means that the failed attempt left no temporary file beside the old
        // one.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << c.name;
        // Emptied so that the text checked next can only come from WorkbookBytes.
        why.clear();
        EXPECT_FALSE(WorkbookBytes({{{c.sheet, {"A"}, {}}}, std::nullopt}, &why)) << c.name;
        EXPECT_TRUE(why.starts_with("the workbook could not be made: ")) << why;
    }
}
