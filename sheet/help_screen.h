#pragma once
// The help page of F1: replaces the grid until Esc, then rebuilds the grid and puts the cursor
// back on the cell where it was, with the mode text then in force.

#include <string>
#include <vector>

#include "sheet/sheet_state.h"

namespace sheet {

struct HelpLine {
  bool highlighted = false;  // light red on the colour display (grey otherwise)
  std::string text;          // code page 437
};

// The page for the display: 37 lines with the colour display, 19 without.
std::vector<HelpLine> HelpPage(bool ega_colour, std::string_view version_text);

void HelpScreen(Sheet& sheet);

}  // namespace sheet
