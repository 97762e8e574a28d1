#include "sheet/file_keys.h"

#include "startup/intro.h"

namespace sheet {

// TO BE REPLACED by the value-set file handlers: F9 must ask the save question first.
FileKeyHandlers FileKeys(Sheet& sheet) {
  FileKeyHandlers keys;
  keys.ExitProgram = [&sheet] {
    DisableKeys(sheet);
    startup::ENDSCRN(sheet.con, sheet.state.Intro);
  };
  return keys;
}

}  // namespace sheet
