#pragma once
// `weirwise calc`: the batch form of the calculator (entries, load, save, report, printed values).

namespace sheet {

// argv[0] is "calc"; returns the exit status.
int RunCalcCommand(int argc, char** argv);

}  // namespace sheet
