#pragma once
// The recalculation engine: carries one committed change through the sheet, group by group.
// It draws nothing and reads no key; it calls out through EngineScreen at exactly three
// moments (the first only to a screen that watches groups).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "hydro/quantity_table.h"
#include "hydro/values.h"

namespace hydro {

inline constexpr std::string_view kZeroSlopeWarning = "VER. DIST. AT ZERO SLOPE NOT ACCEPTED  ";

// First and last position (1..10) of a dependent list to run.
struct PositionRange {
  int first = 1;
  int last = kDependentPositions;
};

// Implemented by the interactive grid (its screens) and by the batch command (answers given
// on the command line, warnings to standard error).
class EngineScreen {
 public:
  // A screen that shows nothing for a group about to be processed says so, and the engine
  // then leaves out the call (a batch case announces dozens of groups to no one).
  explicit EngineScreen(bool watches_groups = true) : watches_groups_(watches_groups) {}
  virtual ~EngineScreen() = default;
  bool watches_groups() const { return watches_groups_; }
  // Called just before a pending group's dependent formulas run (the grid shows
  // "CALCULATING"); for group 1 after the slope-lock question, if one was asked.
  virtual void GroupAboutToBeProcessed(int group) = 0;
  // The slope changed on a leg whose three distances are all known: which one stays?
  // Returns 'S', 'H' or 'V' (lower case is accepted too). May throw to abandon the whole
  // recalculation; the values are then left as far as it got.
  virtual char AskSlopeLock() = 0;
  // A vertical distance was typed on a level leg. `text` is WarningText, already set.
  virtual void ShowZeroSlopeWarning(std::string_view text) = 0;

 private:
  bool watches_groups_;
};

// Indexed by group (1..31) and by cell (1..56); index 0 is unused.
using GroupFlags = std::array<bool, kGroupCount + 1>;
using CellFlags = std::array<bool, kCellCount + 1>;

struct EngineState {
  GroupFlags Pending{};  // the group changed and its dependent list still has to run
  GroupFlags Settled{};  // its list has run; it does not run again in this recalculation
  PositionRange DependentRange;
  int TargetCell = 0;  // cell named by the dependent formula evaluated last; kept between runs
  int TypedCell = 0;   // the cell whose entry started the recalculation
  // Base cell of the group being scanned or processed during a recalculation (the clamp of
  // the running totals acts on it); TypedCell again at the end.
  int CurrentCell = 0;
  std::string WarningText;  // last engine warning; set only by the zero-slope rule, never cleared
  CellFlags CellChanged{};  // kept by the entry commit, read only by it

  // Stored single-precision intermediates; each survives from one formula to the next.
  float slope_angle_rad = 0.0f;        // formulas 1, 31, 32, 33, 35
  float half_pipe_diameter_in = 0.0f;  // formula 48
  float required_kva = 0.0f;           // formula 62
};

// Clears Pending and Settled of groups 1..30 and CellChanged of cells 1..56, as every entry
// commit does before it recalculates.
void ClearEntryFlags(EngineState& state);

// One formula a recalculation evaluated: its number and the base cell of the relative
// conversions it was given (0 for a dependent formula).
struct EvaluatedFormula {
  int formula = 0;
  int base_cell = 0;
  bool operator==(const EvaluatedFormula&) const = default;
};
using EvaluationTrace = std::vector<EvaluatedFormula>;

// Carries the change of `typed_cell` (already stored in `values`) through the sheet, by the
// order of work worked out once per typed cell (hydro/recalc_schedule.h) as the program
// written from it runs it (hydro/recalc_program.h). With `trace`, the
// formulas evaluated are appended to it in order.
// Precondition: Pending and Settled clear for groups 1..30 (ClearEntryFlags).
void Recalculate(Values& values, EngineState& state, int typed_cell, EngineScreen& screen,
                 EvaluationTrace* trace = nullptr);
// The same by the driver's scan itself, the groups scanned from 1 again after each processed
// group: what the worked-out order is held to, and what takes any call outside the
// precondition.
void RecalculateByScan(Values& values, EngineState& state, int typed_cell, EngineScreen& screen,
                       EvaluationTrace* trace = nullptr);
// Recalculate for a caller that has just cleared the flags (ClearEntryFlags) and changed
// nothing since: the same work, without reading the flags back to check the precondition.
void RecalculateAfterClear(Values& values, EngineState& state, int typed_cell,
                           EngineScreen& screen);

// The pieces of Recalculate, for tests and for anyone who needs one step.
void ProcessGroup(Values& values, EngineState& state, int group, EngineScreen& screen);
void ApplyConversions(Values& values, EngineState& state, int cell, EngineScreen& screen);
// Formula numbers that no table uses do nothing. A dependent formula sets TargetCell.
// `base_cell` is the base of the relative conversions (ignored by the other formulas).
void EvaluateFormula(Values& values, EngineState& state, int formula, int base_cell,
                     EngineScreen& screen);

}  // namespace hydro
