// Control numbers of both histogram pages, as their templates name them.
#pragma once

#include "pages/common/pages_layer.h"

namespace kt43x::histogram_ctrl {

inline constexpr int kGraphFrame = 1000, kRefresh = 1010, kCelsius = 1055, kFahrenheit = 1056, kSave = 1057,
                     kPrint = 1072, kProgress = 1052, kBinLine = 1059, kSamplesLine = 1062,
                     kSerialLine = 1066, kTemperature = 1093, kAdc1 = 1098, kHelp = 57670;
// Beyond the original: Save as PDF and the fit to the bins holding samples.
inline constexpr int kSavePdf = 1401, kFitToData = 1402;

}  // namespace kt43x::histogram_ctrl
