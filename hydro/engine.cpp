#include "hydro/engine.h"

#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "hydro/formulas.h"
#include "hydro/recalc_program.h"
#include "hydro/recalc_schedule.h"

namespace hydro {
namespace {

constexpr int kSlopeGroup = 1;
constexpr int kSlopeDistanceGroup = 2;
constexpr int kHorizontalGroup = 3;
constexpr int kVerticalGroup = 4;
constexpr std::size_t kSlope = 1, kSlopeDistance = 3, kHorizontal = 4, kVertical = 5;

constexpr PositionRange kWholeList{1, kDependentPositions};
constexpr PositionRange kKeepSlopeDistance{1, 3};
constexpr PositionRange kKeepHorizontal{4, 6};
constexpr PositionRange kKeepVertical{7, 9};

std::size_t At(int index) {
  return static_cast<std::size_t>(index);
}

// The lock choice is not stored: it is expressed by zeroing the two distances that are to
// follow the new slope, which the slope formulas treat as "not given".
void ApplySlopeLockAnswer(Values& values, char answer) {
  switch (std::toupper(static_cast<unsigned char>(answer))) {
    case 'S':
      values[kHorizontal] = values[kVertical] = 0.0f;
      return;
    case 'H':
      values[kSlopeDistance] = values[kVertical] = 0.0f;
      return;
    case 'V':
      values[kSlopeDistance] = values[kHorizontal] = 0.0f;
      return;
    default:
      throw std::invalid_argument(std::string("slope-lock answer must be S, H or V, not '") +
                                  answer + "'");
  }
}

// Only a typed slope (degrees or percent) can reach the slope group with none of the distance
// groups settled; a slope computed from typed distances never asks.
void ApplySlopeLockRule(Values& values, EngineState& state, EngineScreen& screen) {
  const bool all_known = values[kSlope] != 0.0f && values[kSlopeDistance] != 0.0f &&
                         values[kHorizontal] != 0.0f && values[kVertical] != 0.0f;
  const bool none_settled = !state.Settled[kSlopeDistanceGroup] &&
                            !state.Settled[kHorizontalGroup] && !state.Settled[kVerticalGroup];
  if (all_known && none_settled) ApplySlopeLockAnswer(values, screen.AskSlopeLock());

  if (values[kSlopeDistance] != 0.0f) {
    state.DependentRange = kKeepSlopeDistance;
  } else if (values[kHorizontal] != 0.0f) {
    state.DependentRange = kKeepHorizontal;
  } else if (values[kVertical] != 0.0f) {
    state.DependentRange = kKeepVertical;
  } else {
    state.DependentRange = kWholeList;
  }
}

// One formula, as EvaluateFormula runs it, with the trace the tests read.
void Evaluate(Values& values, EngineState& state, const FormulaRow& row, int number, int base_cell,
              EngineScreen& screen, EvaluationTrace* trace) {
  if (trace != nullptr)
    trace->push_back(EvaluatedFormula{.formula = number, .base_cell = base_cell});
  const int writes = row.relative ? base_cell + row.writes : row.writes;
  if (row.kind == FormulaKind::kDependent) state.TargetCell = writes;
  FormulaRun run(values, state, screen, base_cell, writes);
  row.evaluate(run);
}

void EvaluateTraced(Values& values, EngineState& state, int formula, int base_cell,
                    EngineScreen& screen, EvaluationTrace* trace) {
  const FormulaRow* row = FindFormula(formula);
  if (row != nullptr) Evaluate(values, state, *row, formula, base_cell, screen, trace);
}

void ApplyConversionsTraced(Values& values, EngineState& state, int cell, EngineScreen& screen,
                            EvaluationTrace* trace) {
  const int base_cell = BaseCellOfGroup(GroupOfCell(cell));
  for (int formula : ConversionList(cell)) {
    EvaluateTraced(values, state, formula, base_cell, screen, trace);
  }
}

// A formula whose guard leaves its target unchanged still counts as having changed it.
void ProcessGroupTraced(Values& values, EngineState& state, int group, EngineScreen& screen,
                        EvaluationTrace* trace) {
  const std::span<const int, kDependentPositions> list = DependentListOfGroup(group);
  for (int position = state.DependentRange.first; position <= state.DependentRange.last;
       ++position) {
    const int formula = list[At(position - 1)];
    if (formula == 0) continue;
    EvaluateTraced(values, state, formula, 0, screen, trace);
    state.Pending[At(GroupOfCell(state.TargetCell))] = true;
    ApplyConversionsTraced(values, state, state.TargetCell, screen, trace);
  }
  state.Settled[At(group)] = true;
  state.Pending[At(group)] = false;
}

SlopeChoice ChoiceOf(PositionRange range) {
  if (range.first == kKeepSlopeDistance.first) {
    return range.last == kKeepSlopeDistance.last ? SlopeChoice::kKeepSlopeDistance
                                                 : SlopeChoice::kAll;
  }
  return range.first == kKeepHorizontal.first ? SlopeChoice::kKeepHorizontal
                                              : SlopeChoice::kKeepVertical;
}

bool FlagsClear(const EngineState& state) {
  static constexpr std::array<bool, kScannedGroupCount> kClear{};
  return std::memcmp(&state.Pending[1], kClear.data(), sizeof kClear) == 0 &&
         std::memcmp(&state.Settled[1], kClear.data(), sizeof kClear) == 0;
}

}  // namespace

void ClearEntryFlags(EngineState& state) {
  for (int group = 1; group <= kScannedGroupCount; ++group) {
    state.Pending[At(group)] = false;
    state.Settled[At(group)] = false;
  }
  state.CellChanged.fill(false);
}

void EvaluateFormula(Values& values, EngineState& state, int formula, int base_cell,
                     EngineScreen& screen) {
  EvaluateTraced(values, state, formula, base_cell, screen, nullptr);
}

void ApplyConversions(Values& values, EngineState& state, int cell, EngineScreen& screen) {
  ApplyConversionsTraced(values, state, cell, screen, nullptr);
}

void ProcessGroup(Values& values, EngineState& state, int group, EngineScreen& screen) {
  ProcessGroupTraced(values, state, group, screen, nullptr);
}

// Each group's list runs at most once, the lowest waiting group first, and the run ends as
// soon as group 30 has been processed: that is what makes the circular references end.
void RecalculateByScan(Values& values, EngineState& state, int typed_cell, EngineScreen& screen,
                       EvaluationTrace* trace) {
  state.CurrentCell = typed_cell;
  ApplyConversionsTraced(values, state, typed_cell, screen, trace);
  state.Pending[At(GroupOfCell(typed_cell))] = true;
  state.DependentRange = kWholeList;
  state.TypedCell = typed_cell;

  // CurrentCell is the base cell of the group being scanned; only a processed group's
  // formulas (the clamp of the totals) can see it, so it is set only for those.
  int group = 1;
  while (group <= kScannedGroupCount) {
    if (!state.Pending[At(group)] || state.Settled[At(group)]) {
      ++group;
      continue;
    }
    state.CurrentCell = BaseCellOfGroup(group);
    if (group == kSlopeGroup) ApplySlopeLockRule(values, state, screen);
    if (screen.watches_groups()) screen.GroupAboutToBeProcessed(group);
    ProcessGroupTraced(values, state, group, screen, trace);
    state.DependentRange = kWholeList;
    if (group == kScannedGroupCount) break;
    group = 1;
  }
  state.CurrentCell = state.TypedCell;
}

// The schedule holds for a recalculation that starts as the precondition says; anything else
// (flags left set, a cell outside the sheet) takes the scan, which handles it as it always has.
void Recalculate(Values& values, EngineState& state, int typed_cell, EngineScreen& screen,
                 EvaluationTrace* trace) {
  if (typed_cell < 1 || typed_cell > kCellCount || !FlagsClear(state)) {
    return RecalculateByScan(values, state, typed_cell, screen, trace);
  }
  RunRecalculationProgram(values, state, typed_cell, screen, trace);
}

void RecalculateAfterClear(Values& values, EngineState& state, int typed_cell,
                           EngineScreen& screen) {
  if (typed_cell < 1 || typed_cell > kCellCount) {
    return RecalculateByScan(values, state, typed_cell, screen, nullptr);
  }
  RunRecalculationProgram(values, state, typed_cell, screen, nullptr);
}

SlopeChoice ApplySlopeLockRuleChoosing(Values& values, EngineState& state, EngineScreen& screen) {
  ApplySlopeLockRule(values, state, screen);
  return ChoiceOf(state.DependentRange);
}

}  // namespace hydro
