#pragma once
// F9: the way out of the calculator. A sheet that holds data is offered for saving first;
// then the closing screen ends the program.
//
// When the user has chosen to save and the values were then not written (the write failed,
// or the listing failed so that no name could be given), the exit does not end the program:
// it returns to the sheet as it stands, so that the user can try again or leave with N.

#include "console/console.h"
#include "files/grid.h"
#include "hydro/values.h"

namespace files {

inline constexpr std::string_view kSaveQuestion = "SAVE CURRENT VALUES BEFORE ENDING PROGRAM? Y/N ";

// A cell holds data when its value is above 0.5 or below -0.5 (or is not a finite number);
// cells 24, 32 and 33 (friction coefficient, velocity in m/s, penstock efficiency) never count.
bool SheetHoldsData(const hydro::Values& values);

// Does not return unless the values the user chose to save were not written.
void ExitProgram(console::Console& con, Grid& grid);

}  // namespace files
