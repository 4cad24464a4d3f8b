// The printed comparison of missions: its graph with the legend on the first
// page, then each mission's figures, with the signatures and hash of those
// that are signed archived readings.
#pragma once

#include "mission/comparison.h"
#include "report/report_content.h"

namespace report {

// seals: by the missions' order; one missing or empty for a mission that is none.
GraphReport ComparisonReport(kt43x::comparison::Comparison comparison,
                             const std::vector<std::optional<ReadingSeal>>& seals = {});

}  // namespace report
