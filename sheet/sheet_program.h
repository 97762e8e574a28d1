#pragma once
// The interactive calculator: intro, gallon question, grid and entry loop.

namespace sheet {

// The whole command line of `weirwise` (options of the program runner included); returns the
// exit status.
int RunSheetProgram(int argc, char** argv);

}  // namespace sheet
