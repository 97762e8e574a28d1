#pragma once
// The numbered formulas: one row per formula, each naming the cell it writes and the small
// function that computes it.

#include "hydro/checked_number.h"
#include "hydro/engine.h"

namespace hydro {

// Everything one formula evaluation may read or write. A failed step stores the failure value
// into the cell the formula writes and the formula goes on with its next step.
class FormulaRun {
 public:
  FormulaRun(Values& values, EngineState& state, EngineScreen& screen, int base_cell,
             int writes_cell)
      : values_(values),
        state_(state),
        screen_(screen),
        base_cell_(base_cell),
        writes_cell_(writes_cell) {}

  // Points the run at the next formula: the base of its relative conversions and the cell it
  // writes. The recalculation program keeps one run for a whole recalculation.
  void Aim(int base_cell, int writes_cell) {
    base_cell_ = base_cell;
    writes_cell_ = writes_cell;
  }
  int Base() const { return base_cell_; }
  // A cell as an operand, and as a plain number for the guards.
  Checked Cell(int cell) const {
    return Checked::Of(values_[static_cast<std::size_t>(cell)], false);
  }
  float Raw(int cell) const { return values_[static_cast<std::size_t>(cell)]; }
  Checked GallonFactor() const { return Cell(kGallonFactorIndex); }

  void Store(int cell, Checked result) {
    if (result.failed()) return Fail();
    values_[static_cast<std::size_t>(cell)] = static_cast<float>(result.value());
  }
  // The stored single-precision intermediates.
  void StoreIntermediate(float& slot, Checked result) {
    if (result.failed()) return Fail();
    slot = static_cast<float>(result.value());
  }
  EngineState& State() { return state_; }
  Values& AllValues() { return values_; }
  void WarnZeroSlope();

 private:
  void Fail() { values_[static_cast<std::size_t>(writes_cell_)] = kFailureValue; }

  Values& values_;
  EngineState& state_;
  EngineScreen& screen_;
  int base_cell_;
  int writes_cell_;
};

enum class FormulaKind {
  kConversion,  // keeps the cells of one group in line; TargetCell untouched
  kDependent,   // names its TargetCell before it computes
};

struct FormulaRow {
  int number;
  FormulaKind kind;
  // The cell the formula writes: a fixed cell, or, for the relative conversions, the offset
  // from the base cell of the group whose conversion list is running.
  bool relative;
  int writes;
  void (*evaluate)(FormulaRun&);
};

// nullptr for the numbers that no table uses.
const FormulaRow* FindFormula(int number);

inline constexpr int kHighestFormula = 65;

}  // namespace hydro
