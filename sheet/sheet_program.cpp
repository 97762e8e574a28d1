// Transitional: replaced by the interactive front end.
#include "sheet/sheet_program.h"

#include <cstdio>

namespace sheet {

int RunSheetProgram(int, char**) {
  std::fputs("weirwise: the interactive calculator is not built yet; use 'weirwise calc'\n", stderr);
  return 1;
}

}  // namespace sheet
