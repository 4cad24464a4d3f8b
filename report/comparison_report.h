// The printed comparison of missions: its graph with the legend on the first
// page, then each mission's figures.
#pragma once

#include "mission/comparison.h"
#include "report/report_content.h"

namespace report {

GraphReport ComparisonReport(kt43x::comparison::Comparison comparison);

}  // namespace report
