// Excel workbooks (XLSX) through libxlsxwriter: sheets of typed cells under a
// bold header row, and a chart over columns of the first sheet. libxlsxwriter
// writes to a file name, so a file is made as the temporary file of the one
// file replacement, and standard output gets the bytes of a scratch file.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/device_memory.h"

namespace report {

enum class NumberFormat {
    General,
    OneDecimal,     // "0.0": temperatures
    ThreeDecimals,  // "0.000": volts
    DateTime,       // "yyyy-mm-dd hh:mm": a date-time cell (an Excel serial date number)
};

struct WorkbookCell {
    // Nothing (an empty cell), a number, a text, a truth value, or a time of the recorder's clock.
    std::variant<std::monostate, double, std::string, bool, kt43x::DeviceDateTime> value;
    NumberFormat format = NumberFormat::General;
};

struct WorkbookSheet {
    std::string name;
    std::vector<std::string> header;  // row 1, frozen
    std::vector<std::vector<WorkbookCell>> rows;
};

// A chart of the first sheet's rows, placed right of its columns. A line chart
// is Excel's scatter with straight lines, so each point stands at its time (or
// number) on the X axis, whatever the rates; an empty cell is bridged.
struct WorkbookChart {
    enum class Kind { Line, Column };
    Kind kind = Kind::Line;
    std::string title, xTitle, yTitle;
    int xColumn = 0;  // X values (Line) or categories (Column)
    NumberFormat xFormat = NumberFormat::General;
    NumberFormat yFormat = NumberFormat::General;
    std::vector<int> valueColumns;  // one series each, named by its header
};

struct Workbook {
    std::vector<WorkbookSheet> sheets;  // the first one holds the data
    std::optional<WorkbookChart> chart;
};

// The workbook's bytes (made in a scratch file of the temporary folder), or nothing with the reason in why.
std::optional<std::string> WorkbookBytes(const Workbook& workbook, std::string* why);
// The workbook as path's new content, written whole or not at all; false with the reason (no path).
bool WriteWorkbookFile(const std::string& path, const Workbook& workbook, std::string* why = nullptr);
// Whether a chosen file name asks for a workbook: it ends in ".xlsx", in any case.
bool IsWorkbookName(const std::string& path);

}  // namespace report
