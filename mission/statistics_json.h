// The figures of `kt43xctl stats --json`, which `compare --json` gives for
// each mission and `export mission` for each channel sampled.
#pragma once

#include <nlohmann/json.hpp>

#include "datalog_stats.h"

namespace kt43x::datalog {

// samples, first and last time, minimum and maximum with their times, mean, standard deviation, and for
// temperatures the mean kinetic temperature, the minutes beyond the thresholds and the mission's alarms.
nlohmann::json statistics_json(const Mission& m, const DatalogOptions& options, const Statistics& s);
// The object `stats --json` prints: those figures and the unit letter of the values ("C", "F" or "V").
nlohmann::json stats_object(const Mission& m, const DatalogOptions& options, const Statistics& s);

}  // namespace kt43x::datalog
