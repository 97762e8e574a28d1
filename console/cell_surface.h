#pragma once
// Where text output lands: the text page in mode 0, the 8 x 14 cells of the framebuffer in
// mode 9. The cursor, window and wrap rules (TextWriter) are the same for both.

#include <cstdint>

namespace console {

class CellSurface {
 public:
  virtual ~CellSurface() = default;
  virtual int Lines() const = 0;
  // row, column 1-based; colours are attributes 0-15 (mode 9 draws on attribute 0 whatever
  // the background).
  virtual void PutCell(int row, int column, std::uint8_t character, int foreground,
                       int background) = 0;
  // Lines top+1..bottom move up one line; line bottom becomes blank in the background.
  virtual void ScrollUp(int top, int bottom, int background) = 0;
  virtual void ClearLines(int top, int bottom, int background) = 0;
  // Blank text cells carry the foreground in force as well (the cursor shows in it there);
  // surfaces without a per-cell foreground ignore it.
  virtual void SetBlankForeground(int /*foreground*/) {}
};

}  // namespace console
