#pragma once
// The steps of the recalculation program (hydro/recalc_program.cpp), one for each kind of
// schedule step (hydro/recalc_schedule.h), each doing exactly what that step does. A formula's
// number, base cell, target and the group it marks are template arguments, so that its call is
// direct and its cells are constants once inlined.

#include "hydro/formula_code.h"
#include "hydro/recalc_program.h"

// A cell's function has its formulas inlined whole (a four-entry batch case runs four of them:
// about 6 % of its time, for some 240 KB of code); the browser's build, which recalculates one
// typed entry at a time, keeps its code small.
#if defined(__EMSCRIPTEN__)
#define WW_RECALC_CELL
#else
#define WW_RECALC_CELL [[gnu::flatten]]
#endif

namespace hydro::program {

// One recalculation: the formula run aimed at each formula in turn.
struct Run {
  Values& values;
  EngineState& state;
  EngineScreen& screen;
  EvaluationTrace* trace;
  FormulaRun formula;
};

inline constexpr PositionRange kWholeList{1, kDependentPositions};

[[gnu::noinline]] inline void Note(EvaluationTrace& trace, int formula, int base_cell) {
  trace.push_back(EvaluatedFormula{.formula = formula, .base_cell = base_cell});
}

#if defined(__EMSCRIPTEN__)
// The browser's step: one function for every formula step, its numbers passed at run time, so
// that some two thousand steps stay a call each rather than a copy of their formula.
[[gnu::noinline]] inline void FormulaStep(Run& run, int number, int base, int writes,
                                          bool sets_target, int marks) {
  if (run.trace != nullptr) Note(*run.trace, number, base);
  if (sets_target) run.state.TargetCell = writes;
  run.formula.Aim(base, writes);
  formula_code::kFormulaByNumber[static_cast<std::size_t>(number)]->evaluate(run.formula);
  if (marks != 0) run.state.Pending[static_cast<std::size_t>(marks)] = true;
}

template <int kNumber, int kBase, int kWrites, bool kSetsTarget, int kMarks>
inline void Formula(Run& run) {
  FormulaStep(run, kNumber, kBase, kWrites, kSetsTarget, kMarks);
}
#else
// kFormula; `kMarks` 0 marks no group (a conversion).
template <int kNumber, int kBase, int kWrites, bool kSetsTarget, int kMarks>
[[gnu::always_inline]] inline void Formula(Run& run) {
  if (run.trace != nullptr) Note(*run.trace, kNumber, kBase);
  if constexpr (kSetsTarget) run.state.TargetCell = kWrites;
  run.formula.Aim(kBase, kWrites);
  constexpr void (*evaluate)(FormulaRun&) = formula_code::kFormulaByNumber[kNumber]->evaluate;
  evaluate(run.formula);
  if constexpr (kMarks != 0) run.state.Pending[kMarks] = true;
}
#endif

inline void Enter(Run& run, int cell) {  // kEnter
  run.state.CurrentCell = cell;
}
inline void Start(Run& run, int cell, int group) {  // kStart
  run.state.Pending[static_cast<std::size_t>(group)] = true;
  run.state.DependentRange = kWholeList;
  run.state.TypedCell = cell;
}
inline void Select(Run& run, int cell) {  // kSelect
  run.state.CurrentCell = cell;
}
inline SlopeChoice SlopeLock(Run& run) {  // kSlopeLock
  return ApplySlopeLockRuleChoosing(run.values, run.state, run.screen);
}
inline void Announce(Run& run, int group) {  // kAnnounce
  if (run.screen.watches_groups()) run.screen.GroupAboutToBeProcessed(group);
}
inline void Group(Run& run, int cell, int group) {  // kGroup
  run.state.CurrentCell = cell;
  if (run.screen.watches_groups()) run.screen.GroupAboutToBeProcessed(group);
}
inline void Settle(Run& run, int group) {  // kSettle
  run.state.Settled[static_cast<std::size_t>(group)] = true;
  run.state.Pending[static_cast<std::size_t>(group)] = false;
  run.state.DependentRange = kWholeList;
}
inline void End(Run& run) {  // kEnd
  run.state.CurrentCell = run.state.TypedCell;
}

}  // namespace hydro::program
