#pragma once
// What every cell is: its label, description, group, start-up value, and the formula numbers
// the engine runs when it changes. Constant for the whole run.

#include <span>
#include <string_view>

#include "hydro/values.h"

namespace hydro {

inline constexpr int kGroupCount = 31;
// Groups 1 to 30 take part in a recalculation; group 31 (rated kVA) is never scanned.
inline constexpr int kScannedGroupCount = 30;
inline constexpr int kDependentPositions = 10;
inline constexpr int kLabelLength = 8;
inline constexpr int kDescriptionLength = 71;

// Code-page-437 bytes, exactly 8 (label 1 holds the degree sign, byte 248).
std::string_view CellLabel(int cell);
// Code-page-437 bytes, exactly 71, padded with blanks. Description 13 holds ten blanks where
// the status line and the report put the gallon word.
std::string_view CellDescription(int cell);

int GroupOfCell(int cell);                      // cell 1..56 -> group 1..31
int BaseCellOfGroup(int group);                 // group 1..31 -> its first cell
std::span<const int> ConversionList(int cell);  // up to 4 formula numbers, run in order
int DependentList(int group, int position);     // position 1..10 -> formula number or 0
// All ten positions of a group (position 1 first).
std::span<const int, kDependentPositions> DependentListOfGroup(int group);

// Stores the start-up values of cells 24 and 31 to 36 and changes nothing else.
void SetDefaultValues(Values& values);

}  // namespace hydro
