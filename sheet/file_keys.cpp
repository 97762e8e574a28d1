#include "sheet/file_keys.h"

#include "sheet/grid.h"
#include "startup/intro.h"

namespace sheet {

// TO BE REPLACED by the value-set file handlers: F9 must ask the save question first.
FileKeyHandlers FileKeys(Sheet& sheet) {
  FileKeyHandlers keys;
  keys.ExitProgram = [&sheet] {
    DisableKeys(sheet);
    // The colours the exit question leaves, so that the closing screen clears to black.
    SetMessageColour(sheet);
    startup::ENDSCRN(sheet.con, sheet.state.Intro);
  };
  return keys;
}

}  // namespace sheet
