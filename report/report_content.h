// What a page hands to the print job: a title and the lines, which the print
// consumes as it lays them out, so a report prints once; a graph report also
// carries the graph's data when "Print Graph" is ticked.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "widgets/oscope_geometry.h"

namespace report {

struct ReportContent {
    std::string title;
    std::deque<std::string> ReportLines;
};

struct GraphReport : ReportContent {
    // Printed on the first page, and taken off the report there; nothing prints no graph.
    std::optional<oscope::Plot> graph;
};

}  // namespace report
