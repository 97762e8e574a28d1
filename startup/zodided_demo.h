#pragma once
// The intro library's own demonstration: runs every procedure in turn and explains each.

#include <string>
#include <string_view>

#include "console/console.h"

namespace startup {

struct DemoNames {
  std::string logo;
  std::string name;
  bool usage = false;  // the command line was empty: defaults and the usage page
};

// "LOGO NAME": the logo is the text before the first blank, the name all the text after it.
// A single word is the logo; the name keeps its default.
DemoNames DemoNamesFromCommandLine(std::string_view command_line);

// The whole demonstration; ends the program through CLOSESCRN.
[[noreturn]] void RunDemo(console::Console& console);

}  // namespace startup
