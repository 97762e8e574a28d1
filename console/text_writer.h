#pragma once
// The text cursor, the scrolling window and the wrap rules of PrintText, over whichever
// surface the mode in force writes to.

#include <cstdint>
#include <string_view>

#include "console/cell_surface.h"
#include "console/screen_model.h"

namespace console {

class TextWriter {
 public:
  explicit TextWriter(ScreenModel& model) : model_(model) {}

  void SetSurface(CellSurface& surface) {
    surface_ = &surface;
    surface_->SetBlankForeground(foreground_);
  }
  // Returns false when an argument is out of range (the caller fails with number 5).
  bool Locate(int row, int column);
  void Write(std::string_view cp437, bool end_line);
  void Clear();  // the window, in the background colour; cursor to its top left
  bool SetWindow(int top, int bottom);
  void ResetWindow();  // the whole screen
  void SetColours(int foreground, int background) {
    foreground_ = foreground;
    background_ = background;
    if (surface_) surface_->SetBlankForeground(foreground);
  }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  bool WrapPending() const { return wrap_pending_; }

 private:
  void Put(std::uint8_t character);
  void NewLine();

  ScreenModel& model_;
  CellSurface* surface_ = nullptr;
  int foreground_ = 7;
  int background_ = 0;
  int top_ = 1;
  int bottom_ = 25;
  bool wrap_pending_ = false;
};

}  // namespace console
