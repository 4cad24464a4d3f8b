// `compare ITEM...`: 2 to 12 missions side by side (image files or archived
// missions), their figures as JSON, the comparison's CSV or its printed report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive_commands.h"

namespace kt43x::ctl {

struct CompareItem {
    bool archived = false;  // an archived mission's number, else an image file's path
    std::string name;
};

struct CompareRequest {
    std::vector<CompareItem> items;   // in the command line's order
    std::string align = "clock";      // clock or start
    std::string unit = "F";           // as the pages start
    std::optional<int> thresholdsOf;  // 1-based, in the items' order
    bool json = false;
    std::string format;  // csv or xlsx
    std::string output;  // FILE, or - for standard output; alone, a FILE.pdf for the printed report
};

int run_compare(const ArchiveChoice& where, const CompareRequest& request);

}  // namespace kt43x::ctl
