#pragma once
// Writes hydro/recalc_program.cpp: the recalculation schedule of every typed cell as code, each
// schedule step one call of its namesake in hydro/recalc_program_steps.h.

#include <set>
#include <string>

#include "hydro/recalc_schedule.h"

namespace hydro::test_support {

inline constexpr const char* kProgramHead =
    "// The recalculation schedule (hydro/recalc_schedule.h) of every typed cell written out as\n"
    "// code, one function a cell. Written by hydro/recalc_program_test, which fails when this is\n"
    "// not what the schedule gives; to write it again, run that test (build/tests/hydro_tests\n"
    "// --gtest_filter='RecalcProgram.*') with WW_WRITE_RECALC_PROGRAM=1. Not to be edited by "
    "hand.\n"
    "// clang-format off\n"
    "#include \"hydro/recalc_program.h\"\n"
    "\n"
    "#include \"hydro/recalc_program_steps.h\"\n"
    "\n"
    "namespace hydro {\n"
    "namespace {\n"
    "\n"
    "using namespace program;\n";

inline constexpr const char* kProgramTail =
    "}  // namespace\n"
    "\n"
    "void RunRecalculationProgram(Values& values, EngineState& state, int typed_cell,\n"
    "                             EngineScreen& screen, EvaluationTrace* trace) {\n"
    "  Run run{values, state, screen, trace, FormulaRun(values, state, screen, 0, 0)};\n"
    "  kCells[static_cast<std::size_t>(typed_cell)](run);\n"
    "}\n"
    "\n"
    "}  // namespace hydro\n"
    "// clang-format on\n";

inline std::string StepLabel(std::size_t step) {
  return "step_" + std::to_string(step);
}

inline std::string StepCall(const Schedule& schedule, const ScheduleStep& step) {
  const auto n = [](int value) { return std::to_string(value); };
  switch (step.kind) {
    case StepKind::kEnter:
      return "  Enter(run, " + n(step.cell) + ");\n";
    case StepKind::kStart:
      return "  Start(run, " + n(step.cell) + ", " + n(step.group) + ");\n";
    case StepKind::kSelect:
      return "  Select(run, " + n(step.cell) + ");\n";
    case StepKind::kSlopeLock: {
      const auto& to = schedule.branches[step.branch];
      return "  switch (SlopeLock(run)) {\n"
             "    case SlopeChoice::kKeepSlopeDistance: goto " +
             StepLabel(to[0]) +
             ";\n"
             "    case SlopeChoice::kKeepHorizontal: goto " +
             StepLabel(to[1]) +
             ";\n"
             "    case SlopeChoice::kKeepVertical: goto " +
             StepLabel(to[2]) +
             ";\n"
             "    case SlopeChoice::kAll: goto " +
             StepLabel(to[3]) +
             ";\n"
             "  }\n";
    }
    case StepKind::kAnnounce:
      return "  Announce(run, " + n(step.group) + ");\n";
    case StepKind::kGroup:
      return "  Group(run, " + n(step.cell) + ", " + n(step.group) + ");\n";
    case StepKind::kFormula:
      return "  Formula<" + n(step.formula) + ", " + n(step.cell) + ", " + n(step.writes) + ", " +
             (step.sets_target != 0 ? "true" : "false") + ", " + n(step.group) + ">(run);\n";
    case StepKind::kSettle:
      return "  Settle(run, " + n(step.group) + ");\n";
    case StepKind::kEnd:
      return "  End(run);\n  return;\n";
  }
  return {};
}

inline std::string RecalculationProgramText(const Schedule& schedule) {
  std::set<std::size_t> targets;
  for (const auto& branch : schedule.branches) targets.insert(branch.begin(), branch.end());
  std::string text = kProgramHead;
  for (int cell = 1; cell < kValueCount; ++cell) {
    const std::size_t first = schedule.first[static_cast<std::size_t>(cell)];
    const std::size_t end = cell + 1 < kValueCount
                                ? schedule.first[static_cast<std::size_t>(cell + 1)]
                                : schedule.steps.size();
    text += "\nWW_RECALC_CELL void Cell" + std::to_string(cell) + "(Run& run) {\n";
    for (std::size_t at = first; at < end; ++at) {
      if (targets.contains(at)) text += StepLabel(at) + ":\n";
      text += StepCall(schedule, schedule.steps[at]);
    }
    text += "}\n";
  }
  text += "\nconstexpr void (*kCells[kValueCount])(Run&) = {\n    nullptr,";
  for (int cell = 1; cell < kValueCount; ++cell) {
    text += (cell % 8 == 0 ? "\n    " : " ") + std::string("Cell") + std::to_string(cell) + ",";
  }
  text += "\n};\n\n";
  return text + kProgramTail;
}

}  // namespace hydro::test_support
