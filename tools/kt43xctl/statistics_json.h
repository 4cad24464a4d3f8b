// The figures of `stats --json`, which `compare --json` gives for each mission too.
#pragma once

#include <nlohmann/json.hpp>

#include "mission/datalog_stats.h"

namespace kt43x::ctl {

// samples, first and last time, minimum and maximum with their times, mean, standard deviation, and for
// temperatures the mean kinetic temperature, the minutes beyond the thresholds and the mission's alarms.
nlohmann::json statistics_json(const Mission& m, const datalog::DatalogOptions& options,
                               const datalog::Statistics& s);

}  // namespace kt43x::ctl
