#pragma once
// A site as the batch commands give it: CELL=VALUE entries committed as typed into the grid,
// with answers for the slope-lock questions they raise.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engineering/input_error.h"
#include "hydro/values.h"

namespace engineering {

struct Entry {
  int cell = 0;
  std::string text;      // 0 to 8 entry characters
  std::string argument;  // as given, for messages
  float number = 0.0f;   // the text read as the grid reads it (hydro::ReadEntryNumber)
};

// An argument that is not an option: a CELL=VALUE entry (options start with "-" and carry no
// "=", or start with "--").
bool IsEntryArgument(std::string_view argument);

// CELL=VALUE, checked as the grid checks what is typed. Throws InputError naming the culprit.
Entry ParseEntry(std::string_view argument);
// The same into `entry`, whose storage it reuses; `entry` is left as it was when it throws.
void ParseEntry(std::string_view argument, Entry& entry);

// The grid reads an entry's leading number and ignores the rest ("1.2.3" reads as 1.2, "5-" as
// 5, "--5" and "" as 0). Where no person sees the cell that is likely a typo: the warning to give
// for an entry that is not a plain number (optional minus, digits, at most one point), naming
// it and the value it was read as; empty for a plain number.
std::string MalformedEntryWarning(const Entry& entry);
// Whether `text` is such a plain number: what MalformedEntryWarning tests first, for callers
// that warn rarely and check often.
bool IsPlainNumber(std::string_view text);

// --gallons us|uk (any case) as a gallon factor; --keep S|H|V (any case) as the upper-case
// answer. Throw InputError.
float ParseGallons(std::string_view value);
char ParseKeepAnswer(std::string_view value);

// The sheet's start-up values with `gallon_factor` (hydro::kUsGallonFactor or
// hydro::kImperialGallonFactor).
hydro::Values StartUpValues(float gallon_factor);

// Where the zero-slope warnings of a run without a screen go, their trailing blanks removed.
using WarningSink = std::function<void(std::string_view)>;

// Commits the entries in order, as typed into the grid; slope-lock questions take the
// `keep_answers` in order (throwing InputError when none is left), zero-slope warnings go to
// `warn`.
void RunEntries(const std::vector<Entry>& entries, hydro::Values& values,
                std::deque<char>& keep_answers, const WarningSink& warn);

}  // namespace engineering
