#include "hydro/entry.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace hydro {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr double kFullCircle_deg = 360.0;

// The leading number read in one pass. Up to 15 digits make an integer exact in double
// precision, and so is 10^22 and below: their quotient, one correctly rounded division, is the
// decimal number rounded to double, as a general reader gives it. Longer numbers go through
// that reader. No digit reads as 0.
double ReadLeadingNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  std::uint64_t whole = 0;
  std::size_t digits = 0, decimals = 0;
  bool point = false;
  std::size_t i = negative ? 1 : 0;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
      ++digits;
      decimals += point ? 1 : 0;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0.0;
  if (digits <= kShortDecimalDigits && decimals <= kShortDecimalPlaces) {
    return ShortDecimal(whole, decimals, negative);
  }
  double read = 0.0;
#if defined(__cpp_lib_to_chars)
  std::from_chars(text.data(), text.data() + i, read);
#else
  // The browser build's C++ library has no floating-point from_chars; its C library never
  // leaves the "C" locale, so strtod reads the same digits the same way.
  read = std::strtod(std::string(text.substr(0, i)).c_str(), nullptr);
#endif
  return read;
}

}  // namespace

bool IsEntryCharacter(char c) {
  return IsDigit(c) || c == '-' || c == '.';
}

float ReadEntryNumber(std::string_view text) {
  return EntryNumberOf(ReadLeadingNumber(text));
}

bool WithinEntryRange(float value) {
  return value >= kEntryMinimum && value <= kEntryMaximum;
}

// Typing a character either extends the leading number or leaves it as it was, and its sign is
// fixed by the first character, so no prefix reads further from zero than the whole text does
// (rounding to single precision keeps that order). The whole text's number alone decides.
bool TextWithinEntryRange(std::string_view text) {
  return WithinEntryRange(ReadEntryNumber(text));
}

void ClampToEntryRange(Values& values, int cell) {
  float& value = values[static_cast<std::size_t>(cell)];
  if (value > kEntryMaximum) {
    value = kEntryMaximum;
  } else if (value < kEntryMinimum) {
    value = kEntryMinimum;
  }
}

// Works in double arithmetic throughout, never through an integer type, so that any stored
// value (a loaded 1e30 included) is safe. Below -360 is reduced as above 360 is, so that
// every slope fits its display field.
bool ApplySlopeDisplayRule(Values& values) {
  float& slope_deg = values[kSlopeCell];
  if (!std::isfinite(slope_deg)) return false;
  if (slope_deg <= kFullCircle_deg && slope_deg >= -kFullCircle_deg) return false;
  const double whole_deg = std::nearbyint(static_cast<double>(slope_deg));
  slope_deg = static_cast<float>(std::fmod(whole_deg, kFullCircle_deg));
  return true;
}

CommitResult CommitEntry(Values& values, EngineState& state, int cell, std::string_view text,
                         EngineScreen& screen, const std::function<void()>& after_store) {
  return CommitNumber(values, state, cell, ReadEntryNumber(text), screen, after_store);
}

namespace {

// The commit's steps up to the recalculation: store, clear the entry flags, the changed test
// and the display rule. Returns whether the value changed.
bool StoreCommitted(Values& values, EngineState& state, int cell, float number) {
  float& value = values[static_cast<std::size_t>(cell)];
  const float old_value = value;
  value = number;
  ClearEntryFlags(state);
  const bool changed = value != old_value;
  if (changed) state.CellChanged[static_cast<std::size_t>(cell)] = true;
  if (cell == kSlopeCell) ApplySlopeDisplayRule(values);
  return changed;
}

}  // namespace

CommitResult CommitNumber(Values& values, EngineState& state, int cell, float number,
                          EngineScreen& screen, const std::function<void()>& after_store) {
  CommitResult result;
  result.old_value = values[static_cast<std::size_t>(cell)];
  const bool changed = StoreCommitted(values, state, cell, number);
  if (after_store) after_store();
  result.new_value = values[static_cast<std::size_t>(cell)];
  if (changed) {
    Recalculate(values, state, cell, screen);
    result.recalculated = true;
  }
  return result;
}

// Nothing runs between the clearing of the flags and the recalculation, so they are known to
// be clear without reading them back.
bool CommitNumberUnseen(Values& values, EngineState& state, int cell, float number,
                        EngineScreen& screen) {
  const bool changed = StoreCommitted(values, state, cell, number);
  if (changed) RecalculateAfterClear(values, state, cell, screen);
  return changed;
}

}  // namespace hydro
