// The graph in words, for assistive technology: what range it shows (worked
// out once per draw), and where the cursor and the selection are.
#pragma once

#include <span>
#include <string>

#include "oscope_geometry.h"

namespace oscope {

std::string DescribeRange(std::span<const double> series, const Settings& settings, const ViewState& view);
// Appended to the range: "; cursor at sample 12: 23.5; selected records 3 to 9".
std::string DescribeCursor(const Settings& settings, const ViewState& view, const CursorPoint& cursor);

}  // namespace oscope
