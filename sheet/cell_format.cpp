#include "sheet/cell_format.h"

#include <cmath>
#include <string>

#include "console/print_using.h"
#include "hydro/entry.h"

namespace sheet {
namespace {

constexpr char kDegreeSign = '\xF8';  // code page 437

// The largest value written as "#####.##"; above it (or below the minimum) whole numbers.
constexpr float kDecimalsMaximum = 99999.99f;
constexpr float kDecimalsMinimum = -9999.99f;
// Compared in double precision: a single-precision 99,999,999 is 100,000,000 and too big.
constexpr double kWholeMaximum = 99999999.0;
constexpr double kWholeMinimum = -9999999.0;

}  // namespace

std::string FormatSlope(float degrees) {
  double magnitude = std::fabs(static_cast<double>(degrees));
  double whole = std::floor(magnitude);
  // The hundredths of a degree, halves to even, as the slope display rule rounds.
  double hundredths = std::fmod(std::nearbyint(magnitude * 100.0), 100.0);
  double minutes = hundredths * 60.0 / 100.0;
  std::string degrees_text;
  if (degrees < 0) {
    degrees_text = "-" + std::to_string(static_cast<long long>(whole));
    degrees_text.insert(0, degrees_text.size() < 4 ? 4 - degrees_text.size() : 0, ' ');
  } else {
    degrees_text = console::FormatUsing("####", whole);
  }
  return degrees_text + kDegreeSign + console::FormatUsing("##", minutes) + "'";
}

std::string FormatCellValue(int cell, float value) {
  if (!std::isfinite(value)) return std::string(kTooBig);
  if (cell == hydro::kSlopeCell) return FormatSlope(value);
  double v = value;
  if (v < kWholeMinimum || v > kWholeMaximum) return std::string(kTooBig);
  if (value > kDecimalsMaximum || value < kDecimalsMinimum) {
    return console::FormatUsing("########", v);
  }
  return console::FormatUsing("#####.##", v);
}

}  // namespace sheet
