#include "comparison_report.h"

namespace report {

GraphReport ComparisonReport(kt43x::comparison::Comparison comparison) {
    const auto lines = kt43x::comparison::figures_lines(comparison);
    return {{"Mission Comparison", {lines.begin(), lines.end()}}, std::move(comparison)};
}

}  // namespace report
