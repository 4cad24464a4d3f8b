// What a page hands to the print job: a title and the lines, which the print
// consumes as it lays them out, so a report prints once; a graph report also
// carries the graph's data: the datalog or histogram graph when "Print
// Graph" is ticked, or the comparison of missions.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <variant>

#include "mission/comparison.h"
#include "report/reading_seal.h"
#include "widgets/oscope_geometry.h"

namespace report {

struct ReportContent {
    std::string title;
    std::deque<std::string> ReportLines;
    // A signed archived reading's: its hash prints on every page.
    std::optional<ReadingSeal> seal = std::nullopt;
};

struct GraphReport : ReportContent {
    // Printed on the first page, and taken off the report there; nothing prints no graph.
    std::optional<std::variant<oscope::Plot, kt43x::comparison::Comparison>> graph;
};

}  // namespace report
