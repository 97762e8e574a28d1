#pragma once
// The numbered formulas' code and their table, for the two places that run them: the table's
// lookup (hydro/formulas.cpp) and the recalculation program (hydro/recalc_program.cpp), which
// calls them directly so that the compiler can inline them there.

#include <algorithm>
#include <array>

#include "hydro/entry.h"
#include "hydro/formulas.h"

namespace hydro::formula_code {

inline constexpr Checked kDegreesPerRadian = Exact(57.2957795);

// --- conversions inside a group, relative to its base cell b ---

enum class Op { kTimes, kDividedBy };

// The factors of the relative conversions, single-precision constants exactly as written.
// Named constants rather than float template arguments, which not every compiler takes.
inline constexpr float kMetresPerFoot = 0.3048f;
inline constexpr float kPsiPerFootOfHead = 0.433f;
inline constexpr float kKpaPerFootOfHead = 2.9877f;
inline constexpr float kFeetPerMetre = 3.28084f;
inline constexpr float kFeetOfHeadPerPsi = 2.30947f;
inline constexpr float kFeetOfHeadPerKpa = 0.3347f;
inline constexpr float kCentimetresPerInch = 2.54f;
inline constexpr float kInchesPerCentimetre = 0.3937f;
inline constexpr float kBestSpeedRatio = 0.48f;
inline constexpr float kBestRimSpeedMsPerFtS = 0.1463f;

template <int kTo, int kFrom, Op kOp, const float& kFactor>
inline void Relative(FormulaRun& r) {
  const Checked from = r.Cell(r.Base() + kFrom);
  r.Store(r.Base() + kTo, kOp == Op::kTimes ? from * Single(kFactor) : from / Single(kFactor));
}

// --- flow units (F = gallon factor; cell 13 x F is US gallons per minute) ---

inline void GpmToCfm(FormulaRun& r) {
  r.Store(14, r.Cell(13) * r.GallonFactor() / Single(7.48f));
}
inline void GpmToCusecs(FormulaRun& r) {
  r.Store(15, r.Cell(13) * r.GallonFactor() / Single(448.8f));
}
inline void GpmToM3s(FormulaRun& r) {
  r.Store(16, r.Cell(13) * r.GallonFactor() * Single(0.000063f));
}
inline void CfmToGpm(FormulaRun& r) {
  r.Store(13, r.Cell(14) * Single(7.48f) / r.GallonFactor());
}
inline void CusecsToGpm(FormulaRun& r) {
  r.Store(13, r.Cell(15) * Single(448.8f) / r.GallonFactor());
}
inline void M3sToGpm(FormulaRun& r) {
  r.Store(13, r.Cell(16) / (Single(0.000063f) * r.GallonFactor()));
}

// --- energy units ---

inline void KwToKwhPerDay(FormulaRun& r) {
  r.Store(39, r.Cell(38) * 24);
}
inline void KwToMwhPerYear(FormulaRun& r) {
  r.Store(40, r.Cell(38) * Single(8.76f));
}
inline void KwhPerDayToKw(FormulaRun& r) {
  r.Store(38, r.Cell(39) / 24);
}
inline void MwhPerYearToKw(FormulaRun& r) {
  r.Store(38, r.Cell(40) / Single(8.76f));
}

// --- slope and distances (the angle in radians is a stored single-precision number) ---

inline void StoreSlopeAngle(FormulaRun& r) {
  r.StoreIntermediate(r.State().slope_angle_rad, r.Cell(1) / kDegreesPerRadian);
}
inline Checked SlopeAngle(FormulaRun& r) {
  return Checked::Of(r.State().slope_angle_rad, false);
}

inline void DegreesToPercent(FormulaRun& r) {
  StoreSlopeAngle(r);
  r.Store(2, Sin(SlopeAngle(r)) / Cos(SlopeAngle(r)) * 100);
}
inline void PercentToDegrees(FormulaRun& r) {
  r.Store(1, Atan(r.Cell(2) / 100) * kDegreesPerRadian);
}

inline void HorizontalFromSlopeDistance(FormulaRun& r) {
  StoreSlopeAngle(r);
  r.Store(4, Cos(SlopeAngle(r)) * r.Cell(3));
}
// Always preceded by the formula above, whose angle it uses.
inline void VerticalFromSlopeDistance(FormulaRun& r) {
  r.Store(5, Sin(SlopeAngle(r)) * r.Cell(3));
}

inline void VerticalFromHorizontal(FormulaRun& r) {
  StoreSlopeAngle(r);
  r.Store(5, Tan(SlopeAngle(r)) * r.Cell(4));
}

// A horizontal distance of 0 means "not given": S cannot follow, and a vertical distance
// typed on a level leg is refused.
inline void SlopeDistanceFromLegs(FormulaRun& r) {
  if (r.Raw(4) != 0.0f) {
    r.Store(3, Sqrt(r.Cell(5) * r.Cell(5) + r.Cell(4) * r.Cell(4)));
    return;
  }
  if (r.Raw(1) == 0.0f && r.State().TypedCell == 5) r.WarnZeroSlope();
}

inline void HorizontalFromVertical(FormulaRun& r) {
  StoreSlopeAngle(r);
  if (r.State().slope_angle_rad != 0.0f) {
    r.Store(4, r.Cell(5) / Tan(SlopeAngle(r)));
  } else {
    r.Store(4, 0);
  }
}

inline void SlopeFromLegs(FormulaRun& r) {
  if (r.Raw(4) != 0.0f) r.Store(1, Atan(r.Cell(5) / r.Cell(4)) * kDegreesPerRadian);
}

// The running totals. The clamp acts on the cell being processed (the distance just added),
// not on the total, which is not limited.
template <int kTotal, int kDistance>
inline void AddToTotal(FormulaRun& r) {
  r.Store(kTotal, r.Cell(kTotal) + r.Cell(kDistance));
  ClampToEntryRange(r.AllValues(), r.State().CurrentCell);
}

// --- pipe flow and friction ---

inline void FlowFromPipe(FormulaRun& r) {
  r.StoreIntermediate(r.State().half_pipe_diameter_in, Single(0.5f) * r.Cell(22));
  const Checked half = Checked::Of(r.State().half_pipe_diameter_in, false);
  r.Store(13, r.Cell(31) * Single(9.71932f) * half * half / r.GallonFactor());
}

// Hazen-Williams in metric units, with the exponents and factor exactly as written.
inline void HeadLossFromPipe(FormulaRun& r) {
  if (r.Raw(23) != 0.0f && r.Raw(24) != 0.0f) {
    r.Store(18, Pow(r.Cell(32), Single(1.85f)) /
                    (Pow(r.Cell(23) / 100, Single(1.17f)) * Pow(r.Cell(24), Single(1.85f))) *
                    Single(6.81f) * r.Cell(30));
  } else {
    r.Store(18, 0);
  }
}

inline void HeadLossPercentage(FormulaRun& r) {
  if (r.Raw(9) != 0.0f) r.Store(21, r.Cell(17) * 100 / r.Cell(9));
}

inline void DynamicHead(FormulaRun& r) {
  r.Store(25, r.Cell(9) - r.Cell(17));
  if (r.Raw(25) < 0.0f) r.Store(25, 0);
}

// --- efficiencies, power and generator size ---

inline void PenstockEfficiency(FormulaRun& r) {
  r.Store(33, 100 - r.Cell(21));
}
inline void SystemEfficiency(FormulaRun& r) {
  r.Store(36, r.Cell(33) * r.Cell(34) * r.Cell(35) * Single(0.0001f));
}
inline void TurbineHorsepower(FormulaRun& r) {
  r.Store(37, r.Cell(16) * r.Cell(26) * r.Cell(34) * Single(9.81f) / Single(74.6f));
}
inline void ElectricalKilowatts(FormulaRun& r) {
  r.Store(38, r.Cell(37) * r.Cell(35) * Single(0.746f) / 100);
}

struct SizeStep {
  float below;  // the required kVA is below this...
  float size;   // ...so this size is suggested
};
inline constexpr std::array<SizeStep, 22> kGeneratorSizes{{
    {0.5f, 0.6f}, {1, 1},       {5, 5},       {8, 8},       {10, 10},   {12, 12},
    {15, 15},     {18, 18},     {20, 20},     {25, 25},     {30, 30},   {50, 50},
    {60, 60},     {80, 80},     {100, 100},   {250, 250},   {500, 500}, {750, 750},
    {1000, 1000}, {2500, 2500}, {5000, 5000}, {7500, 7500},
}};
inline constexpr float kLargestGeneratorSize = 10000;
static_assert(std::is_sorted(kGeneratorSizes.begin(), kGeneratorSizes.end(),
                             [](const SizeStep& a, const SizeStep& b) {
                               return a.below < b.below;
                             }));

// The first step whose bound lies above the required kVA (the bounds rise).
inline float SuggestedSize(float required_kva) {
  const auto step =
      std::upper_bound(kGeneratorSizes.begin(), kGeneratorSizes.end(), required_kva,
                       [](float required, const SizeStep& size) { return required < size.below; });
  return step == kGeneratorSizes.end() ? kLargestGeneratorSize : step->size;
}

inline void GeneratorSize(FormulaRun& r) {
  r.StoreIntermediate(r.State().required_kva, r.Cell(38) / Single(0.8f));
  r.AllValues()[56] = SuggestedSize(r.State().required_kva);
}

// --- impulse turbine, drive and generator ---

inline void NozzleDiameter(FormulaRun& r) {
  if (r.Raw(43) != 0.0f) {
    r.Store(41, Sqrt(r.Cell(15) / (12 * r.Cell(43) * Single(3.1416f)) * 1728) * 2);
  }
}
inline void JetSpeed(FormulaRun& r) {
  if (r.Raw(25) >= 0.0f) r.Store(43, Sqrt(Single(64.4f) * r.Cell(25)));
}
inline void RunawaySpeed(FormulaRun& r) {
  if (r.Raw(47) != 0.0f) r.Store(49, r.Cell(43) / (Single(3.1416f) * r.Cell(47)) * 720);
}
inline void DrivenPulley(FormulaRun& r) {
  if (r.Raw(49) != 0.0f && r.Raw(54) != 0.0f) r.Store(52, r.Cell(51) * r.Cell(49) / r.Cell(54));
}
inline void RatioFromPulleys(FormulaRun& r) {
  if (r.Raw(52) != 0.0f) r.Store(53, r.Cell(51) / r.Cell(52));
}
inline void GeneratorRunaway(FormulaRun& r) {
  r.Store(54, r.Cell(49) * r.Cell(53));
}
inline void RatioFromSpeeds(FormulaRun& r) {
  if (r.Raw(49) != 0.0f && r.Raw(54) != 0.0f) r.Store(53, r.Cell(54) / r.Cell(49));
}

inline constexpr FormulaKind kConv = FormulaKind::kConversion;
inline constexpr FormulaKind kDep = FormulaKind::kDependent;
inline constexpr Op kTimes = Op::kTimes;
inline constexpr Op kBy = Op::kDividedBy;

// clang-format off
inline constexpr FormulaRow kFormulas[] = {
    {.number = 1,  .kind = kConv, .relative = false, .writes = 2,  .evaluate = DegreesToPercent},
    {.number = 2,  .kind = kConv, .relative = false, .writes = 1,  .evaluate = PercentToDegrees},
    // heads (ft, m, psi, kPa), lengths, velocities, jet and rim speeds
    {.number = 3,  .kind = kConv, .relative = true,  .writes = 1,  .evaluate = Relative<1, 0, kTimes, kMetresPerFoot>},
    {.number = 4,  .kind = kConv, .relative = true,  .writes = 2,  .evaluate = Relative<2, 0, kTimes, kPsiPerFootOfHead>},
    {.number = 5,  .kind = kConv, .relative = true,  .writes = 3,  .evaluate = Relative<3, 0, kTimes, kKpaPerFootOfHead>},
    {.number = 6,  .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 1, kTimes, kFeetPerMetre>},
    {.number = 7,  .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 2, kTimes, kFeetOfHeadPerPsi>},
    {.number = 8,  .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 3, kTimes, kFeetOfHeadPerKpa>},
    {.number = 9,  .kind = kConv, .relative = false, .writes = 14, .evaluate = GpmToCfm},
    {.number = 10, .kind = kConv, .relative = false, .writes = 15, .evaluate = GpmToCusecs},
    {.number = 11, .kind = kConv, .relative = false, .writes = 16, .evaluate = GpmToM3s},
    {.number = 12, .kind = kConv, .relative = false, .writes = 13, .evaluate = CfmToGpm},
    {.number = 13, .kind = kConv, .relative = false, .writes = 13, .evaluate = CusecsToGpm},
    {.number = 14, .kind = kConv, .relative = false, .writes = 13, .evaluate = M3sToGpm},
    // diameters (in, cm)
    {.number = 15, .kind = kConv, .relative = true,  .writes = 1,  .evaluate = Relative<1, 0, kTimes, kCentimetresPerInch>},
    {.number = 16, .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 1, kTimes, kInchesPerCentimetre>},
    {.number = 18, .kind = kConv, .relative = false, .writes = 39, .evaluate = KwToKwhPerDay},
    {.number = 20, .kind = kConv, .relative = false, .writes = 40, .evaluate = KwToMwhPerYear},
    {.number = 22, .kind = kConv, .relative = false, .writes = 38, .evaluate = KwhPerDayToKw},
    {.number = 24, .kind = kConv, .relative = false, .writes = 38, .evaluate = MwhPerYearToKw},
    // jet and rim speeds: the best rim speed is 0.48 of the free-spouting speed
    {.number = 25, .kind = kConv, .relative = true,  .writes = 2,  .evaluate = Relative<2, 0, kTimes, kBestSpeedRatio>},
    {.number = 26, .kind = kConv, .relative = true,  .writes = 3,  .evaluate = Relative<3, 0, kTimes, kBestRimSpeedMsPerFtS>},
    {.number = 27, .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 2, kBy, kBestSpeedRatio>},
    {.number = 28, .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 3, kBy, kBestRimSpeedMsPerFtS>},
    // turbine and generator speeds: optimum or working speed is 0.48 of the runaway speed
    {.number = 29, .kind = kConv, .relative = true,  .writes = 1,  .evaluate = Relative<1, 0, kTimes, kBestSpeedRatio>},
    {.number = 30, .kind = kConv, .relative = true,  .writes = 0,  .evaluate = Relative<0, 1, kBy, kBestSpeedRatio>},
    {.number = 31, .kind = kDep,  .relative = false, .writes = 4,  .evaluate = HorizontalFromSlopeDistance},
    {.number = 32, .kind = kDep,  .relative = false, .writes = 5,  .evaluate = VerticalFromSlopeDistance},
    {.number = 33, .kind = kDep,  .relative = false, .writes = 5,  .evaluate = VerticalFromHorizontal},
    {.number = 34, .kind = kDep,  .relative = false, .writes = 3,  .evaluate = SlopeDistanceFromLegs},
    {.number = 35, .kind = kDep,  .relative = false, .writes = 4,  .evaluate = HorizontalFromVertical},
    {.number = 37, .kind = kDep,  .relative = false, .writes = 1,  .evaluate = SlopeFromLegs},
    {.number = 38, .kind = kDep,  .relative = false, .writes = 6,  .evaluate = AddToTotal<6, 3>},
    {.number = 39, .kind = kDep,  .relative = false, .writes = 7,  .evaluate = AddToTotal<7, 4>},
    {.number = 40, .kind = kDep,  .relative = false, .writes = 8,  .evaluate = AddToTotal<8, 5>},
    {.number = 48, .kind = kDep,  .relative = false, .writes = 13, .evaluate = FlowFromPipe},
    {.number = 49, .kind = kDep,  .relative = false, .writes = 18, .evaluate = HeadLossFromPipe},
    {.number = 50, .kind = kDep,  .relative = false, .writes = 21, .evaluate = HeadLossPercentage},
    {.number = 51, .kind = kDep,  .relative = false, .writes = 25, .evaluate = DynamicHead},
    {.number = 52, .kind = kDep,  .relative = false, .writes = 33, .evaluate = PenstockEfficiency},
    {.number = 53, .kind = kDep,  .relative = false, .writes = 36, .evaluate = SystemEfficiency},
    {.number = 54, .kind = kDep,  .relative = false, .writes = 37, .evaluate = TurbineHorsepower},
    {.number = 55, .kind = kDep,  .relative = false, .writes = 38, .evaluate = ElectricalKilowatts},
    {.number = 56, .kind = kDep,  .relative = false, .writes = 41, .evaluate = NozzleDiameter},
    {.number = 57, .kind = kDep,  .relative = false, .writes = 43, .evaluate = JetSpeed},
    {.number = 58, .kind = kDep,  .relative = false, .writes = 49, .evaluate = RunawaySpeed},
    {.number = 59, .kind = kDep,  .relative = false, .writes = 52, .evaluate = DrivenPulley},
    {.number = 60, .kind = kDep,  .relative = false, .writes = 53, .evaluate = RatioFromPulleys},
    {.number = 61, .kind = kDep,  .relative = false, .writes = 54, .evaluate = GeneratorRunaway},
    {.number = 62, .kind = kDep,  .relative = false, .writes = 56, .evaluate = GeneratorSize},
    {.number = 65, .kind = kDep,  .relative = false, .writes = 53, .evaluate = RatioFromSpeeds},
};
// clang-format on

inline constexpr auto kFormulaByNumber = [] {
  std::array<const FormulaRow*, kHighestFormula + 1> index{};
  for (const FormulaRow& row : kFormulas) index[static_cast<std::size_t>(row.number)] = &row;
  return index;
}();

}  // namespace hydro::formula_code
