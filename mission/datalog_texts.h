// What the datalog pages write for the user: the read-outs under the graph,
// kept for the report, and the datalog report's lines (kt43xctl's too).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datalog_series.h"
#include "report/report_skeleton.h"

namespace kt43x::datalog {

// What the graph shows, as far as the read-outs need it.
struct ShownPoints {
    bool cursorValid = false;
    int cursorIndex = 0;  // into the series
    double cursorValue = 0;
    int first = -1, last = -1;  // series indices of the first and last plotted point
};

// The read-out texts the report takes over, as the labels last showed them.
struct StoredTexts {
    bool cursorPlaced = false;
    std::string cursorValue;     // "23.5 F"
    std::string cursorDateTime;  // " 03/15/2001 02:05:00pm"
    std::uint32_t cursorSample = 0;
    std::string start, end;
    std::string highest, lowest;
};

struct CursorLabels {
    std::string value;     // 1059
    std::string dateTime;  // 1060
    std::string sample;    // 1088
    std::string range;     // 1089
};

// "03/15/2001 02:05:00pm", or dashes for a mission without a calendar start.
std::string stamp_text(const Mission& m, int index);

// The labels for fewer than two samples, or for the shown range and the
// cursor, whose labels wait with their first texts while there is none.
// Stores the texts for the report.
CursorLabels cursor_readouts(const Mission& m, const DatalogOptions& options, const ShownPoints& shown,
                             StoredTexts& stored);

// "Highest: %3.1f %c" and "Lowest: %3.1f %c", volts too.
std::string highest_text(double value, char letter);
std::string lowest_text(double value, char letter);

// The whole datalog report: heading, status lines, signatures of a sealed reading, HACCP block,
// tabulated rows of the plotted points.
std::vector<std::string> report_lines(const Mission& m, const DatalogOptions& options,
                                      const StoredTexts& stored, const report::ReportOptions& choices,
                                      const std::optional<report::HaccpInfo>& haccp,
                                      const std::vector<int>& plottedIndices,
                                      const std::optional<report::ReadingSeal>& seal = std::nullopt);

}  // namespace kt43x::datalog
