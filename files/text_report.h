#pragma once
// F4: every quantity with its description and value written to a text file named after the
// current value set. The report is written in place, flushed at each write, so that a failing
// step is reported at that step; a failure ends the report at its next check point, and the
// lines written so far stay.

#include "console/console.h"
#include "files/grid.h"

namespace files {

inline constexpr int kReportChannel = 3;

void WriteReport(console::Console& con, Grid& grid);

}  // namespace files
