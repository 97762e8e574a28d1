#pragma once
// The entry commit shared by the grid's value line and the batch command: typed text to a
// number, the entry range, the display rule of the slope cell, and the commit itself.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "hydro/cells.h"
#include "hydro/engine.h"
#include "hydro/values.h"

namespace hydro {

inline constexpr float kEntryMaximum = 99999.99f;
inline constexpr float kEntryMinimum = -9999.99f;
inline constexpr int kEntryMaxLength = 8;
inline constexpr int kSlopeCell = cell::kSlopeDegrees;

// An entry character: a digit, "-" or ".".
bool IsEntryCharacter(char c);

// The longest leading part of `text` that forms a decimal number (optional minus, digits, at
// most one point), read as its decimal value rounded to double and then to single precision;
// no such part reads as 0, and "-0" reads as 0 (never minus zero).
float ReadEntryNumber(std::string_view text);

// The double nearest `whole` / 10^`decimals`, negated when `negative`, for `whole` below 10^15
// and `decimals` up to 22: both are exact doubles, so one correctly rounded division gives it.
// How ReadEntryNumber reads a short decimal, for readers that have its digits already.
inline double ShortDecimal(std::uint64_t whole, std::size_t decimals, bool negative) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double magnitude = static_cast<double>(whole) / kPowersOfTen[decimals];
  return negative ? -magnitude : magnitude;
}
inline constexpr std::size_t kShortDecimalDigits = 15;
inline constexpr std::size_t kShortDecimalPlaces = 22;

// A number read as double, as an entry holds it: single precision, and never minus zero.
inline float EntryNumberOf(double read) {
  const auto single = static_cast<float>(read);
  return single == 0.0f ? 0.0f : single;
}

// The entry range, tested in single precision: -9999.99 to 99999.99 inclusive. NaN is
// outside.
bool WithinEntryRange(float value);

// The grid tests the range after every typed character; a text is accepted here exactly when
// typing it is (no leading part of it reads further from zero than the whole).
bool TextWithinEntryRange(std::string_view text);

// Forces the value of `cell` into the entry range (used on the running totals' distances).
void ClampToEntryRange(Values& values, int cell);

// The slope cell's display rule: a slope above 360 or below -360 degrees becomes its nearest
// whole number of degrees (halves to even) modulo 360, remainder with the sign of the slope,
// and is stored back. A value that is not finite is left alone. Returns whether it changed
// anything.
bool ApplySlopeDisplayRule(Values& values);

struct CommitResult {
  float old_value = 0.0f;
  float new_value = 0.0f;  // as stored, after the display rule
  bool recalculated = false;
};

// One committed entry of `text` into `cell` (1..56), in this order: keep the old value; store
// the text read as a number; clear the entry flags; the changed test; the display rule when
// the cell is the slope cell; `after_store` (the grid shows the committed cell there); then,
// when the value changed, Recalculate. The caller has already checked the entry range on the
// text as it was typed; the grid redraws all values afterwards.
CommitResult CommitEntry(Values& values, EngineState& state, int cell, std::string_view text,
                         EngineScreen& screen, const std::function<void()>& after_store = {});
// The same for a text already read (ReadEntryNumber gave `number`).
CommitResult CommitNumber(Values& values, EngineState& state, int cell, float number,
                          EngineScreen& screen, const std::function<void()>& after_store = {});
// The same with no `after_store` and nothing to return but whether it recalculated: the commit
// of a run that no one watches (the what-if cases), one call per entry.
bool CommitNumberUnseen(Values& values, EngineState& state, int cell, float number,
                        EngineScreen& screen);

}  // namespace hydro
