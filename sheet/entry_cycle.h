#pragma once
// The value line: the user types a number straight into the current cell's field and
// presses Enter; a changed value is carried through the sheet and every value rewritten.

#include "hydro/engine.h"
#include "sheet/sheet_state.h"

namespace sheet {

// One entry, from "READY" to commit, cancel or rejection. The cursor stands on the first
// column of CurrentCell's field, and the bound keys are live until a character is typed.
void EntryCycle(Sheet& sheet);
// The same, with the engine's moments shown through `screen`.
void EntryCycle(Sheet& sheet, hydro::EngineScreen& screen);

// The text typed so far reads as a number out of range: says so in the field (until Esc on
// the colour display, for a moment otherwise) and returns with the cursor at the field's
// first column.
void RejectTooBig(Sheet& sheet);

// Pause of the text display's rejection, long enough to read the message.
inline constexpr double kRejectPause_s = 0.7;

}  // namespace sheet
