#pragma once
// Where the PC screen sits on the terminal, which display the terminal can be, and what a
// terminal too small for the screen shows instead.

#include <optional>
#include <string>
#include <vector>

#include "console/frontend.h"

namespace console {

struct Placement {
  bool fits = false;
  int top = 0;  // 0-based terminal row and column of the screen's top left cell
  int left = 0;
};

// The screen of 80 x lines, centred on a terminal of rows x columns.
Placement PlaceScreen(int rows, int columns, int lines);

// The short notice a terminal too small shows, in lines no wider than it.
std::vector<std::string> TooSmallNotice(int rows, int columns, int needed_rows, int needed_columns);

// Colour EGA/VGA when the terminal has colours and the lines the colour layout needs;
// otherwise the text-only display. A forced display wins.
Display DetectDisplay(std::optional<Display> forced, bool has_colours, int rows, int columns,
                      int colour_lines);

}  // namespace console
