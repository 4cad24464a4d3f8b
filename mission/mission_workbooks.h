// The Excel workbooks of the exports and the comparison: a first sheet with
// the values of the CSV form as numbers and date-time cells, a "Summary"
// sheet with the mission's figures (one row per mission) and, for the
// datalog, the comparison and the histogram, a chart of the first sheet.
#pragma once

#include <optional>

#include "comparison.h"
#include "datalog_series.h"
#include "histogram_document.h"
#include "mission.h"
#include "report/xlsx_workbook.h"

namespace kt43x {

// "Datalog": Sample, Time and the channel shown (temperatures in C and F, or volts), charted in the unit
// shown over the times (over the sample numbers when a time has no calendar date). Nothing without
// points, as the CSV form has no rows then.
std::optional<report::Workbook> datalog_workbook(const Mission& m, const datalog::DatalogOptions& options);
// "Histogram": Bin, From, To, Unit and Samples of bins 0 to 62, as a column chart. The Summary has the
// mission's figures, without the datalog's statistics: the histogram read holds no datalog.
report::Workbook histogram_workbook(const Mission& m, const HistogramOptions& options);
// "Alarms": List, Alarm, Time and Duration (minutes) of each alarm; no chart. The Summary's thresholds are
// in the unit.
report::Workbook alarm_workbook(const Mission& m, TemperatureUnit unit);
// "Comparison": Time (Clock alignment) or Minutes (since each start), then a column per mission under its
// label, a row per time at which any mission has a point; one line per mission in the chart, and a
// Summary row per mission with its figures.
report::Workbook comparison_workbook(const comparison::Comparison& c);

}  // namespace kt43x
