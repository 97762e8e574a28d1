#pragma once
// The engine's order of work, worked out once per typed cell. Which groups a recalculation
// processes, in which order, and which formulas they run depend only on the typed cell: every
// dependent formula marks its fixed target's group whatever it computes. The one exception is
// the slope group, whose dependent range (and whether it asks the slope-lock question)
// depends on which distances are nonzero; there the schedule branches four ways, as the
// range the slope-lock rule chose.

#include <array>
#include <cstdint>
#include <vector>

#include "hydro/formulas.h"

namespace hydro {

enum class StepKind : std::uint8_t {
  kEnter,      // CurrentCell = cell (the typed cell)
  kStart,      // Pending(group), the whole dependent range, TypedCell = cell
  kSelect,     // CurrentCell = cell, the base cell of the group about to be processed
  kSlopeLock,  // the slope-lock rule; continue at the branch its range chose
  kAnnounce,   // EngineScreen::GroupAboutToBeProcessed(group)
  kGroup,      // kSelect and kAnnounce at once, for every group but the slope group
  kFormula,    // one formula (see ScheduleStep)
  kSettle,     // Settled(group), not Pending(group), the whole dependent range again
  kEnd,        // CurrentCell = TypedCell
};

// The slope-lock rule's ranges, in the order of a branch's continuations.
enum class SlopeChoice : std::uint8_t { kKeepSlopeDistance, kKeepHorizontal, kKeepVertical, kAll };
inline constexpr std::size_t kSlopeChoices = 4;

struct ScheduleStep {
  StepKind kind = StepKind::kEnd;
  std::uint8_t formula = 0;  // kFormula: its number
  // kEnter, kStart: the typed cell; kSelect, kGroup: the group's base cell; kFormula: the base of
  // the relative conversions (0 for a dependent formula, as the driver passes it).
  std::uint8_t cell = 0;
  std::uint8_t writes = 0;  // kFormula: the cell it writes (TargetCell for a dependent one)
  // kStart, kAnnounce, kGroup, kSettle: the group; kFormula: the group a dependent formula marks
  // pending (its target's), 0 for a conversion.
  std::uint8_t group = 0;
  std::uint8_t sets_target = 0;  // kFormula: a dependent formula, which names TargetCell
  std::uint16_t branch = 0;      // kSlopeLock: index into Schedule::branches
};

struct Schedule {
  std::vector<ScheduleStep> steps;
  std::array<std::uint16_t, kValueCount> first{};  // by typed cell 1..56: its first step
  // Where each slope-lock step continues, by SlopeChoice.
  std::vector<std::array<std::uint16_t, kSlopeChoices>> branches;
};

// Built on first use from the quantity and formula tables; constant afterwards.
const Schedule& RecalculationSchedule();

}  // namespace hydro
