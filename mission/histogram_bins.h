// The recorder's histogram bins, which the graph's axis, the status lines,
// the files and the reports share.
#pragma once

namespace kt43x {

inline constexpr int kHistogramBins = 64;
// Bin 63 is read but never drawn, tabulated or written.
inline constexpr int kWrittenBins = 63;
// Bin i starts at 2i - 40 C, or at 0.032 i V.
inline constexpr double kFirstBinCelsius = -40.0, kBinCelsius = 2.0, kBinVolts = 0.032;

}  // namespace kt43x
