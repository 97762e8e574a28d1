#pragma once
// The calculator's TIMETASK: while the intro's clock greeting keeps time, a framed box asks
// for US or imperial gallons. Its first call also loads the start-up values.

#include <string>

#include "sheet/sheet_state.h"

namespace sheet {

// Called again and again by the greeting; returns at once, handling at most one key. Esc
// ends the program; Enter after "US" or "UK" sets the gallon factor and ends the greeting.
void TimeTask(Sheet& sheet);

// Takes back the last typed letter on the screen and in `entry`.
void EraseLastChar(Sheet& sheet, std::string& entry, int colour);

}  // namespace sheet
