// Dialog numbers of the tab pages and ids of the main window's controls.
#pragma once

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

namespace main_ctrl {
inline constexpr int kPageList = 1004;
inline constexpr int kPageFrame = 1005;
inline constexpr int kDateTimeButton = 1017;
inline constexpr int kAlarmLogButton = 1018;
inline constexpr int kDatalogButton = 1019;
inline constexpr int kUserMemoryButton = 1020;
inline constexpr int kMissionButton = 1021;
inline constexpr int kSourceButton = 1022;
inline constexpr int kHistogramButton = 1023;
inline constexpr int kDumpButton = 1024;
inline constexpr int kAdcButton = 1025;
inline constexpr int kAboutButton = 1026;
inline constexpr int kBanner = 1092;
}  // namespace main_ctrl
