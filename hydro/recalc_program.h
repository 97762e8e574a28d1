#pragma once
// The recalculation schedule (hydro/recalc_schedule.h) compiled: each typed cell's steps written
// out as code, one function a cell, so that a recalculation makes direct calls that the
// compiler can inline instead of looking each step up. hydro/recalc_program.cpp is written from
// the schedule by hydro/recalc_program_test (which fails when the two differ); the steps it
// calls are in hydro/recalc_program_steps.h.

#include "hydro/engine.h"
#include "hydro/recalc_schedule.h"

namespace hydro {

// The schedule of `typed_cell` (1..56), run: what the scan does, in the same order, state
// included, so that a question or a screen that throws leaves everything as the scan would
// have left it. Precondition as for Recalculate.
void RunRecalculationProgram(Values& values, EngineState& state, int typed_cell,
                             EngineScreen& screen, EvaluationTrace* trace);

// The slope-lock rule as the engine applies it (engine.cpp): the range it chose.
SlopeChoice ApplySlopeLockRuleChoosing(Values& values, EngineState& state, EngineScreen& screen);

}  // namespace hydro
