#include "files/exit_program.h"

#include <array>
#include <cmath>
#include <string>

#include "files/file_prompt.h"
#include "files/mode_texts.h"
#include "files/recovery.h"
#include "files/value_set_keys.h"
#include "startup/intro.h"

namespace files {
namespace {

constexpr std::array kCellsNotCounted = {24, 32, 33};
// As far as anything the file keys write on the prompt line reaches (the name field's line).
constexpr int kPromptLineColumns = 59;

bool Counted(int cell) {
  for (int skipped : kCellsNotCounted) {
    if (cell == skipped) return false;
  }
  return true;
}

// Reads keys until Y or N, in either case.
char AskYesNo(console::Console& con) {
  for (;;) {
    const std::string key = con.ReadKey();
    if (key.size() != 1) continue;
    const char answer = key[0];
    if (answer == 'Y' || answer == 'y') return 'Y';
    if (answer == 'N' || answer == 'n') return 'N';
  }
}

void BackToSheet(console::Console& con, Grid& grid, CursorPosition at) {
  con.Locate(grid.PromptLine(), 1);
  SetWarningColour(con, grid);
  con.PrintText(std::string(kPromptLineColumns, ' '), false);
  con.Locate(at.line, at.column);
  grid.ShowMode(kReadyMode);
  grid.EnableKeys();
}

}  // namespace

bool SheetHoldsData(const hydro::Values& values) {
  for (int cell = 1; cell <= hydro::kCellCount; ++cell) {
    if (!Counted(cell)) continue;
    const float v = values[static_cast<std::size_t>(cell)];
    if (v > 0.5f || v < -0.5f || !std::isfinite(v)) return true;
  }
  return false;
}

void ExitProgram(console::Console& con, Grid& grid) {
  grid.DisableKeys();
  const CursorPosition at{con.CursorRow(), con.CursorColumn()};
  grid.Files().ExitSaving = true;
  grid.ShowMode(kExitMode);
  con.Locate(grid.PromptLine(), 1);
  SetWarningColour(con, grid);
  if (SheetHoldsData(grid.Values())) {
    con.PrintText(kSaveQuestion, false);
    if (AskYesNo(con) == 'Y') {
      con.Locate(at.line, at.column);
      if (SaveValues(con, grid) == SaveOutcome::NotWritten) {
        BackToSheet(con, grid, at);
        return;
      }
      con.Locate(grid.PromptLine(), 1);
    }
  }
  grid.DisableKeys();
  startup::ENDSCRN(con, grid.Intro());
}

}  // namespace files
