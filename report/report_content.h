// What a page hands to the print job: a title and the lines, which the print
// consumes as it lays them out, so a report prints once.
#pragma once

#include <deque>
#include <string>

namespace report {

struct ReportContent {
    std::string title;
    std::deque<std::string> ReportLines;
};

}  // namespace report
