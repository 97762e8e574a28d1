#include "sheet/sheet_state.h"

namespace sheet {

void ApplyLayout(SheetState& state, bool ega_colour) {
  state.EgaColour = ega_colour;
  if (ega_colour) {
    state.ScreenLines = 43;
    state.DownLimit = 31;
    state.RowStep = 5;
    state.PromptLine = 39;
    state.GridLimit = 40;
  } else {
    state.ScreenLines = 25;
    state.DownLimit = 20;
    state.RowStep = 3;
    state.PromptLine = 23;
    state.GridLimit = 23;
  }
}

SheetState StateForDisplay(bool ega_colour) {
  SheetState state;
  ApplyLayout(state, ega_colour);
  return state;
}

int FieldLine(const SheetState& state, int cell) {
  int first_line = state.EgaColour ? 5 : 4;
  return first_line + state.RowStep * ((cell - 1) / 8);
}

int FieldColumn(int cell) {
  return 2 + 10 * ((cell - 1) % 8);
}

}  // namespace sheet
