#pragma once
// EGA mode 9 drawing on the framebuffer of the screen model. Every operation returns 0 or the
// failure number; the console routes failures.

#include <cstdint>
#include <optional>
#include <span>

#include "console/cell_surface.h"
#include "console/screen_model.h"

namespace console {

enum class LineShape { Line, Box, FilledBox };

// Mode 9's default aspect ratio: 4/3 x 350/640.
inline constexpr double kMode9Aspect = 4.0 / 3.0 * 350.0 / 640.0;

class Graphics {
 public:
  explicit Graphics(ScreenModel& model) : model_(model) {}

  void Clear();  // every pixel attribute 0, every cell unwritten
  int DrawLine(double x0, double y0, double x1, double y1, int colour, LineShape shape);
  int DrawCircle(double cx, double cy, double radius, int colour, std::optional<double> start,
                 std::optional<double> end, std::optional<double> aspect);
  int FloodFill(double x, double y, int fill, std::optional<int> border);
  // The inclusive rectangle into the buffer (layout: width, height, then per row four
  // bit-plane lines of ceil(width/8) bytes, leftmost pixel in the most significant bit).
  int GetImage(double x0, double y0, double x1, double y1, std::span<std::uint16_t> buffer);
  int PutImage(double x, double y, std::span<const std::uint16_t> buffer);

 private:
  ScreenModel& model_;
};

// Bytes a capture of w x h pixels takes: 4 + 4 * ceil(w/8) * h.
constexpr std::size_t ImageBytes(int width, int height) {
  return 4 + 4 * static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>(height);
}

// Text output on the graphics screen: 80 x 25 cells of 8 x 14 pixels, each character drawn
// from the 8 x 14 font in its foreground on attribute 0.
class GraphicsTextLayer : public CellSurface {
 public:
  explicit GraphicsTextLayer(ScreenModel& model) : model_(model) {}
  int Lines() const override { return kGraphicsTextLines; }
  void PutCell(int row, int column, std::uint8_t character, int foreground,
               int background) override;
  void ScrollUp(int top, int bottom, int background) override;
  void ClearLines(int top, int bottom, int background) override;

 private:
  ScreenModel& model_;
};

}  // namespace console
