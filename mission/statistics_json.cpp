/*
 * Builds the JSON object of a datalog's statistics; stats_object extends what statistics_json
 * returns, so both give the same keys. A figure that does not apply is left out, while a time that
 * is not known stays as a null.
 */
#include "statistics_json.h"

#include "report/csv.h"

namespace kt43x::datalog {

nlohmann::json statistics_json(const Mission& m, const DatalogOptions& options, const Statistics& s) {
    const auto time = [&](int index) -> nlohmann::json {
        const auto t = sample_time(m, index);
        return t ? nlohmann::json(report::IsoTime(*t)) : nlohmann::json();
    };
    nlohmann::json j = {{"samples", s.count},
                        {"first_time", time(s.first)},
                        {"last_time", time(s.last)},
                        {"minimum", s.minimum},
                        {"minimum_time", time(s.minimumAt)},
                        {"maximum", s.maximum},
                        {"maximum_time", time(s.maximumAt)},
                        {"mean", s.mean},
                        {"standard_deviation", s.standardDeviation}};
    if (s.meanKinetic) j["mean_kinetic_temperature"] = *s.meanKinetic;
    if (s.minutesAbove) j["minutes_above_high"] = *s.minutesAbove;
    if (s.minutesBelow) j["minutes_below_low"] = *s.minutesBelow;
    // The alarm flags come from the mission summary and concern temperature, so they are left out
    // when the values are volts.
    if (!shows_volts(m, options)) {
        j["high_alarm"] = high_alarm_set(m.summary);
        j["low_alarm"] = low_alarm_set(m.summary);
    }
    return j;
}

nlohmann::json stats_object(const Mission& m, const DatalogOptions& options, const Statistics& s) {
    nlohmann::json j = statistics_json(m, options, s);
    // Made a string because the JSON library would store a bare char as a number, 67 for 'C'.
    j["unit"] = std::string(1, value_letter(m, options));
    return j;
}

}  // namespace kt43x::datalog
