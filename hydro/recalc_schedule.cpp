#include "hydro/recalc_schedule.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "hydro/engine.h"
#include "hydro/quantity_table.h"

namespace hydro {
namespace {

constexpr int kSlopeGroup = 1;

std::size_t At(int index) {
  return static_cast<std::size_t>(index);
}

std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

// The slope group's position ranges, by SlopeChoice.
constexpr std::array<PositionRange, kSlopeChoices> kSlopeRanges{{
    {1, 3},
    {4, 6},
    {7, 9},
    {1, kDependentPositions},
}};

// The driver's scan, run over the flags alone: it records the steps that the real scan takes.
class Builder {
 public:
  explicit Builder(Schedule& schedule) : schedule_(schedule) {}

  void Cell(int typed_cell) {
    schedule_.first[At(typed_cell)] = Index();
    Add(ScheduleStep{.kind = StepKind::kEnter, .cell = Byte(typed_cell)});
    Conversions(typed_cell);
    const int group = GroupOfCell(typed_cell);
    Add(ScheduleStep{.kind = StepKind::kStart, .cell = Byte(typed_cell), .group = Byte(group)});
    Flags flags;
    flags.pending[At(group)] = true;
    Scan(flags);
  }

 private:
  struct Flags {
    GroupFlags pending{};
    GroupFlags settled{};
  };

  std::uint16_t Index() const {
    if (schedule_.steps.size() > std::numeric_limits<std::uint16_t>::max()) {
      throw std::length_error("the recalculation schedule outgrew its step numbers");
    }
    return static_cast<std::uint16_t>(schedule_.steps.size());
  }
  void Add(const ScheduleStep& step) { schedule_.steps.push_back(step); }

  // One formula as EvaluateFormula runs it; numbers that no table uses do nothing.
  const FormulaRow* Formula(int number, int base_cell, int marks_group) {
    const FormulaRow* row = FindFormula(number);
    if (row == nullptr) return nullptr;
    const int writes = row->relative ? base_cell + row->writes : row->writes;
    Add(ScheduleStep{.kind = StepKind::kFormula,
                     .formula = Byte(number),
                     .cell = Byte(base_cell),
                     .writes = Byte(writes),
                     .group = Byte(marks_group),
                     .sets_target = Byte(row->kind == FormulaKind::kDependent ? 1 : 0)});
    return row;
  }

  void Conversions(int cell) {
    const int base_cell = BaseCellOfGroup(GroupOfCell(cell));
    for (int formula : ConversionList(cell)) Formula(formula, base_cell, 0);
  }

  // A dependent list names only dependent formulas, so its target (and the group it marks) is
  // fixed by the formula; the check keeps the schedule honest should a table ever change.
  // The group's steps from its announcement on (its selection is made already).
  void ProcessGroup(Flags& flags, int group, PositionRange range) {
    for (int position = range.first; position <= range.last; ++position) {
      const int number = DependentList(group, position);
      if (number == 0) continue;
      const FormulaRow* row = FindFormula(number);
      if (row == nullptr || row->kind != FormulaKind::kDependent || row->relative) {
        throw std::logic_error("dependent list of group " + std::to_string(group) +
                               " names formula " + std::to_string(number) +
                               ", which has no fixed target");
      }
      const int target_group = GroupOfCell(row->writes);
      Formula(number, 0, target_group);
      flags.pending[At(target_group)] = true;
      Conversions(row->writes);
    }
    Add(ScheduleStep{.kind = StepKind::kSettle, .group = Byte(group)});
    flags.settled[At(group)] = true;
    flags.pending[At(group)] = false;
  }

  // Lowest waiting group first, each at most once, the scan starting again after each; over
  // once group 30 has run. The slope group runs at most once, so the schedule branches once.
  void Scan(Flags flags) {
    int group = 1;
    while (group <= kScannedGroupCount) {
      if (!flags.pending[At(group)] || flags.settled[At(group)]) {
        ++group;
        continue;
      }
      if (group == kSlopeGroup) {
        Add(ScheduleStep{.kind = StepKind::kSelect, .cell = Byte(BaseCellOfGroup(group))});
        const auto branch = static_cast<std::uint16_t>(schedule_.branches.size());
        Add(ScheduleStep{.kind = StepKind::kSlopeLock, .branch = branch});
        schedule_.branches.emplace_back();
        for (std::size_t choice = 0; choice < kSlopeChoices; ++choice) {
          schedule_.branches[branch][choice] = Index();
          Flags chosen = flags;
          Add(ScheduleStep{.kind = StepKind::kAnnounce, .group = Byte(group)});
          ProcessGroup(chosen, group, kSlopeRanges[choice]);
          Scan(chosen);
        }
        return;
      }
      Add(ScheduleStep{
          .kind = StepKind::kGroup, .cell = Byte(BaseCellOfGroup(group)), .group = Byte(group)});
      ProcessGroup(flags, group, PositionRange{});
      if (group == kScannedGroupCount) break;
      group = 1;
    }
    Add(ScheduleStep{.kind = StepKind::kEnd});
  }

  Schedule& schedule_;
};

}  // namespace

const Schedule& RecalculationSchedule() {
  static const Schedule schedule = [] {
    Schedule built;
    Builder builder(built);
    for (int cell = 1; cell <= kCellCount; ++cell) builder.Cell(cell);
    return built;
  }();
  return schedule;
}

}  // namespace hydro
