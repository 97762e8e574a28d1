#pragma once
// The handlers of the file keys F4, F5, F8 and F9 (report, load, save, exit).
//
// For the value-set file handlers: they reach the grid through the operations of grid.h,
// cell_status.h and key_bindings.h (DrawGrid down to a line, ShowMode with ModeText,
// RedrawAllValues, ShowCellStatus, DisableKeys/EnableKeys) and the state of SheetState
// (EgaColour, PromptLine, CurrentCell, Values, Files); replace FileKeys with theirs.

#include "sheet/key_bindings.h"
#include "sheet/sheet_state.h"

namespace sheet {

// Until the value-set file handlers are built, F4, F5 and F8 stay unbound, and F9 leaves
// through the closing screen without the save question.
FileKeyHandlers FileKeys(Sheet& sheet);

}  // namespace sheet
