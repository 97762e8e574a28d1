#pragma once
// The handlers of the file keys F4, F5, F8 and F9 (report, load, save, exit).
//
// What the grid offers the value-set file handlers (files/ declares the interface it needs and
// sheet/ implements it with these; files/ includes nothing from sheet/):
//   DrawGrid(sheet, last_line)   grid.h        the screen down to a line (0: nothing)
//   ShowMode(sheet)              grid.h        ModeText at line 1, cursor kept
//   RedrawAllValues(sheet)       grid.h        all 56 values in place, cursor kept
//   ShowCellStatus(sheet)        cell_status.h CurrentCell from the cursor, the status line
//   DisableKeys / EnableKeys     key_bindings.h
// and the state in SheetState: EgaColour, PromptLine, CurrentCell, ModeText, Values (index 0
// the gallon factor) and Files (ValueSetName, NameAccepted, DiskErrorFlag, ExitSaving,
// ReportFailed). FileKeys below is where their handlers are bound.

#include "sheet/key_bindings.h"
#include "sheet/sheet_state.h"

namespace sheet {

// Until the value-set file handlers are built, F4, F5 and F8 stay unbound, and F9 leaves
// through the closing screen without the save question.
FileKeyHandlers FileKeys(Sheet& sheet);

}  // namespace sheet
