#pragma once
// The failure recoveries of the file keys: each shows what went wrong on the prompt line,
// waits for Esc, leaves a flag for its operation and lets it go on with its next step.
//
// While a recovery waits, no key handler starts: the bound keys are switched off for the
// wait (and back on afterwards if they were on), so a function key pressed meanwhile is read
// and dropped like any other key but Esc.

#include <string>
#include <string_view>

#include "console/console.h"
#include "files/grid.h"

namespace files {

// The message each recovery shows for a failure number (exactly as shown, blanks included);
// the save's "no file matched" is kNoneFound.
std::string SaveFailureMessage(int number);
std::string LoadFailureMessage(int number);
std::string ReportFailureMessage(std::string_view report_file_name);

// Written at the cursor under the listing's directory line when no value-set file matched.
inline constexpr std::string_view kNoneFound = "                    ...NONE FOUND";

// Where a save or load stands when a step fails: listing the files (the bound keys are off)
// or moving the file (the name prompt has switched them on again).
enum class FileStage { Listing, Transfer };

// Under save, "file not found" while listing means that no value-set file matched: said
// under the listing, without a wait. Later (the directory gone under the save) it is a disk
// error like any other, so that a save that did not happen is never taken for one that did.
void SaveRecovery(console::Console& con, Grid& grid, int number, FileStage stage);
void LoadRecovery(console::Console& con, Grid& grid, int number, FileStage stage);
void ReportRecovery(console::Console& con, Grid& grid, std::string_view report_file_name);

// Reads keys until Esc; every other key is read and dropped, and no handler starts.
void WaitForEsc(console::Console& con, Grid& grid, bool keys_live);

// Light red on black on the colour display, light grey on black otherwise.
void SetWarningColour(console::Console& con, const Grid& grid);

}  // namespace files
