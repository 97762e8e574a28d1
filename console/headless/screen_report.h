#pragma once
// The text reports of a headless run (<dump>, <attrs>, <palette>), each ending in a line end.
//
//   #screen mode=text|graphics lines=N cursor=ROW,COL visible=0|1   then N lines of 80 glyphs
//   #attrs lines=N                                                   then N lines of 160 hex
//   #palette C0 C1 ... C15
//
// In graphics mode a cell shows its last written character only while all its pixels still
// show that write; any other cell is a blank with attributes 00.

#include <string>

#include "console/screen_model.h"

namespace console {

std::string ScreenDumpReport(const ScreenModel& model);
std::string ScreenAttrsReport(const ScreenModel& model);
std::string PaletteReport(const ScreenModel& model);

}  // namespace console
