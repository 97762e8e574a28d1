#pragma once
// A text line of the screen model as code-page-437 bytes, all 80 columns of it.

#include <string>

#include "console/screen_model.h"

namespace console::testing {

inline std::string ScreenLine(const ScreenModel& model, int row) {
  std::string line;
  for (int column = 1; column <= kColumns; ++column) {
    line += static_cast<char>(model.Cell(row, column).character);
  }
  return line;
}

}  // namespace console::testing
