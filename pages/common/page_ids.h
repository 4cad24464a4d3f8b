// Dialog numbers of the tab pages.
#pragma once

#include "pages_layer.h"

namespace page_id {
inline constexpr int kDateTime = 129;            // CPageOneDialog
inline constexpr int kAlarmLogKT430 = 130;       // CPageTwoDialog
inline constexpr int kDatalogKT430 = 131;        // CPageThreeDialog
inline constexpr int kUserMemoryObsolete = 132;  // CPageFourDialog
inline constexpr int kMissionControl = 133;      // CPageFiveDialog
inline constexpr int kThresholdsObsolete = 158;  // CPageSixDialog
inline constexpr int kHistogramKT430 = 159;      // CPageSevenDialog
inline constexpr int kDatalogKT431 = 184;        // CPageEightDialog
inline constexpr int kHistogramKT431 = 185;      // CPageNineDialog
inline constexpr int kAdcThresholds = 186;       // CPageTenDialog
inline constexpr int kAlarmLogKT431 = 191;       // CPageElevenDialog
}  // namespace page_id
