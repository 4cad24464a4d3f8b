// Control numbers of both alarm log pages, as their templates name them, and their lists' rows.
#pragma once

#include <array>

#include "pages/common/pages_layer.h"

namespace kt43x::alarm_ctrl {

// Lists: KT430 high and low; KT431 also ADC high and low.
inline constexpr std::array<int, 4> kLists = {1000, 1001, 1002, 1003};
inline constexpr int kSave = 1067, kPrint = 1068, kHelp = 57670;
// Beyond the original: Save as PDF.
inline constexpr int kSavePdf = 1401;

}  // namespace kt43x::alarm_ctrl

namespace kt43x {

inline constexpr int kAlarmRows = 12;  // rows of every list

}  // namespace kt43x
