#pragma once
// F8 and F5: the whole value set saved to, or loaded from, a value-set file in the current
// directory, after the name dialogue. Failures are shown, acknowledged and survived; a failed
// load leaves every value as it was.

#include "console/console.h"
#include "files/grid.h"

namespace files {

enum class SaveOutcome {
  Written,    // the file was written
  Cancelled,  // Esc at the name prompt: nothing was to be written
  NotWritten  // the write failed, or the listing failed and no name could be given
};

SaveOutcome SaveValues(console::Console& con, Grid& grid);
void LoadValues(console::Console& con, Grid& grid);

}  // namespace files
