#pragma once
// The cell cursor's moves over the 7 x 8 grid and the status line naming the current cell.

#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

// Sets CurrentCell from the cursor position and rewrites the last screen line: "CELL", the
// number, ": " from column 8 and the cell's description from column 10. No line end, so the
// screen never scrolls.
void ShowCellStatus(Sheet& sheet);

// The description the status line shows: cell 13 names the gallon in force.
std::string StatusDescription(int cell, float gallon_factor);

// The handlers of the arrow keys: one cell in their direction, or nothing at all at an edge.
void CursorUp(Sheet& sheet);
void CursorLeft(Sheet& sheet);
void CursorRight(Sheet& sheet);
void CursorDown(Sheet& sheet);

}  // namespace sheet
