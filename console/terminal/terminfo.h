#pragma once
// The terminal's capabilities from its terminfo entry ($TERM), through ncurses.

#include <optional>
#include <string>

#include "console/terminal/terminal_caps.h"

namespace console {

struct TerminfoRequest {
  int fd = 1;             // the terminal's output
  bool utf8 = true;       // the locale's character set
  bool noColor = false;   // NO_COLOR is set
  std::string colorterm;  // $COLORTERM
};

// Returns nothing, with a message naming the terminal type, when ncurses does not know it or
// it cannot place the cursor.
std::optional<TerminalCaps> LoadTerminfo(const TerminfoRequest& request, std::string* error);

}  // namespace console
