// The warnings of the mission control page's polls: the polled temperature
// crossing a threshold, and during a mission an alarm flag of the recorder
// that sets. Each warns once until it is over and comes again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mission/live_trend.h"

namespace kt43x {

struct ThresholdPoll {
    std::string recorder;  // "KT431 3100000000000001", what the titles name
    TrendClock::time_point time;
    std::uint8_t temperature = 0, low_threshold = 0, high_threshold = 0;  // temperature codes
    std::uint8_t status = 0;                                              // the status register
    std::optional<std::uint8_t> analog_alarms;                            // a KT431's alarm register
};

struct ThresholdWarning {
    std::string title;
    std::string body;
    bool operator==(const ThresholdWarning&) const = default;
};

class ThresholdWatch {
public:
    std::vector<ThresholdWarning> feed(const ThresholdPoll& poll);

private:
    bool above_ = false, below_ = false;
    std::uint8_t status_warned_ = 0;  // flags warned of that have not cleared since
    std::uint8_t analog_warned_ = 0;
};

}  // namespace kt43x
