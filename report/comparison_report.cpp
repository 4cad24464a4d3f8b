/*
 * Builds the comparison report: a title, the lines of figures and the graph.
 */
#include "comparison_report.h"

namespace report {

GraphReport ComparisonReport(kt43x::comparison::Comparison comparison,
                             const std::vector<std::optional<ReadingSeal>>& seals) {
    const auto lines = kt43x::comparison::figures_lines(comparison, seals);
    GraphReport report;
    report.title = "Mission Comparison";
    report.ReportLines = {lines.begin(), lines.end()};
    // Moved only after figures_lines has read the comparison, since a move may leave it empty.
    report.graph = std::move(comparison);
    return report;
}

}  // namespace report
