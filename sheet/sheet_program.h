#pragma once
// The interactive calculator: intro, gallon question, grid and entry loop.

#include "console/console.h"
#include "sheet/sheet_state.h"

namespace sheet {

// The whole command line of `weirwise` (options of the program runner included); returns the
// exit status.
int RunSheetProgram(int argc, char** argv);

// The program itself: start-up, then one entry after another until the exit ends it.
void SheetBody(console::Console& con, SheetState& state);

}  // namespace sheet
