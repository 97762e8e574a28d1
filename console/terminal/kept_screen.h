#pragma once
// The final screen as plain lines, written to the normal screen after the run so that a
// last message stays readable.

#include <string>
#include <vector>

#include "console/screen_model.h"

namespace console {

// Trailing blanks and trailing blank lines dropped; UTF-8, or ASCII stand-ins where the
// locale is not UTF-8. On the graphics screen, the characters still intact.
std::vector<std::string> KeptScreenLines(const ScreenModel& model, bool utf8);

}  // namespace console
