#pragma once
// The whole calculation state: 57 single-precision numbers. Index 0 is the gallon factor,
// indices 1 to 56 are the cells of the grid ((row - 1) * 8 + column, both counted from 1).

#include <array>

namespace hydro {

inline constexpr int kCellCount = 56;
inline constexpr int kValueCount = kCellCount + 1;
inline constexpr int kGallonFactorIndex = 0;

// Cell 13 times the gallon factor is a flow in US gallons per minute.
inline constexpr float kUsGallonFactor = 1.0f;
inline constexpr float kImperialGallonFactor = 1.20009f;

// What a failed formula stores into the cell it writes.
inline constexpr float kFailureValue = 10'000'000.0f;

using Values = std::array<float, kValueCount>;

inline float& GallonFactor(Values& values) {
  return values[kGallonFactorIndex];
}
inline float GallonFactor(const Values& values) {
  return values[kGallonFactorIndex];
}

}  // namespace hydro
