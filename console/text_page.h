#pragma once
// The text page of mode 0 as a cell surface.

#include "console/cell_surface.h"
#include "console/screen_model.h"

namespace console {

class TextPage : public CellSurface {
 public:
  explicit TextPage(ScreenModel& model) : model_(model) {}
  int Lines() const override { return model_.textLines; }
  void PutCell(int row, int column, std::uint8_t character, int foreground,
               int background) override;
  void ScrollUp(int top, int bottom, int background) override;
  void ClearLines(int top, int bottom, int background) override;
  void SetBlankForeground(int foreground) override { blank_foreground_ = foreground; }

 private:
  TextCell Blank(int background) const;

  ScreenModel& model_;
  int blank_foreground_ = 7;
};

}  // namespace console
