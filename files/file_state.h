#pragma once
// The state the file keys share for the whole run: the current value set and the flags that
// the prompt, the recoveries and the operations leave for each other.

#include <string>

namespace files {

struct FileState {
  // The current value set: 0-8 upper-case file-name characters, no extension; empty at start.
  // Set by every prompt that ends with a name, emptied by any load failure.
  std::string ValueSetName;
  // The result of the last name prompt: true when it ended with a name, false after Esc.
  bool NameAccepted = false;
  // A failure of a save or a load has been shown and acknowledged.
  bool DiskErrorFlag = false;
  // The exit has a save pending: the save ends with the exit's mode text.
  bool ExitSaving = false;
  // A failure of the report has been shown and acknowledged.
  bool ReportFailed = false;
};

}  // namespace files
