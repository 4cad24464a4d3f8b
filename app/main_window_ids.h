// Ids of the main window's controls.
#pragma once

#include "app_layer.h"

namespace main_ctrl {
inline constexpr int kPageList = 1004;
inline constexpr int kPageFrame = 1005;
inline constexpr int kDateTimeButton = 1017;
inline constexpr int kAlarmLogButton = 1018;
inline constexpr int kDatalogButton = 1019;
inline constexpr int kUserMemoryButton = 1020;
inline constexpr int kMissionButton = 1021;
// OnButton handles this id, kAboutButton and kArchiveButton before it looks for a page row; a
// click on a button with no matching row does nothing. Ids must differ, since the window's button
// map is keyed by them.
inline constexpr int kSourceButton = 1022;
inline constexpr int kHistogramButton = 1023;
inline constexpr int kDumpButton = 1024;
inline constexpr int kAdcButton = 1025;
inline constexpr int kAboutButton = 1026;
inline constexpr int kArchiveButton = 1027;
inline constexpr int kBanner = 1092;
inline constexpr int kConnecting = 1093;
}  // namespace main_ctrl
