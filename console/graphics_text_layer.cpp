/*
 * Draws text into the pixel array of the screen model and keeps a parallel record of which
 * character and colour each cell received. PutCell, ScrollUp and ClearLines change pixels and
 * records together and raise the revision. GraphicsCellIntact later compares the two, to tell
 * whether a cell still shows what was written there.
 */
#include <algorithm>

#include "console/font.h"
#include "console/graphics.h"

namespace console {
namespace {

std::size_t PixelIndex(int x, int y) {
  return static_cast<std::size_t>(y * kGraphicsWidth + x);
}

// Top pixel row of a text line (1-based).
int LineTop(int line) {
  return (line - 1) * kCellHeight;
}

bool InsideScreen(int row, int column) {
  return row >= 1 && row <= kGraphicsTextLines && column >= 1 && column <= kColumns;
}

}  // namespace

void GraphicsTextLayer::PutCell(int row, int column, std::uint8_t character, int foreground,
                                int /*background: the glyph is drawn on attribute 0*/) {
  if (!InsideScreen(row, column)) return;
  // The masked value goes into both the pixels and the record, so the two agree for a foreground
  // above 15 as well.
  const auto colour = static_cast<std::uint8_t>(foreground & 0x0F);
  const auto glyph = Glyph8x14(character);
  const int left = (column - 1) * kCellWidth;
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint8_t* pixels = &model_.pixels[PixelIndex(left, LineTop(row) + y)];
    for (int x = 0; x < kCellWidth; ++x) {
      // The shift binds tighter than &, so x = 0 tests the top bit, the leftmost pixel.
      pixels[x] = (glyph[static_cast<std::size_t>(y)] & 0x80 >> x) ? colour : std::uint8_t{0};
    }
  }
  model_.graphicsCells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
      GraphicsCell{character, colour, true};
  ++model_.revision;
}

void GraphicsTextLayer::ScrollUp(int top, int bottom, int background) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kGraphicsTextLines);
  if (top > bottom) return;
  auto pixels = model_.pixels.begin();
  std::copy(pixels + static_cast<std::ptrdiff_t>(PixelIndex(0, LineTop(top + 1))),
            pixels + static_cast<std::ptrdiff_t>(PixelIndex(0, LineTop(bottom + 1))),
            pixels + static_cast<std::ptrdiff_t>(PixelIndex(0, LineTop(top))));
  auto cells = model_.graphicsCells.begin();
  std::copy(cells + top * kColumns, cells + bottom * kColumns, cells + (top - 1) * kColumns);
  // Also raises the revision for the whole scroll.
  ClearLines(bottom, bottom, background);
}

void GraphicsTextLayer::ClearLines(int top, int bottom, int /*background: always attribute 0*/) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kGraphicsTextLines);
  if (top > bottom) return;
  auto pixels = model_.pixels.begin();
  std::fill(pixels + static_cast<std::ptrdiff_t>(PixelIndex(0, LineTop(top))),
            pixels + static_cast<std::ptrdiff_t>(PixelIndex(0, LineTop(bottom + 1))),
            std::uint8_t{0});
  auto cells = model_.graphicsCells.begin();
  std::fill(cells + (top - 1) * kColumns, cells + bottom * kColumns, GraphicsCell{});
  ++model_.revision;
}

bool GraphicsCellIntact(const ScreenModel& model, int row, int column) {
  if (!InsideScreen(row, column)) return false;
  const GraphicsCell& cell = model.GraphicsCellAt(row, column);
  // Needed because a blank glyph would match an empty cell that nobody wrote.
  if (!cell.written) return false;
  const auto glyph = Glyph8x14(cell.character);
  const int left = (column - 1) * kCellWidth;
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t* pixels = &model.pixels[PixelIndex(left, LineTop(row) + y)];
    for (int x = 0; x < kCellWidth; ++x) {
      const std::uint8_t expected =
          (glyph[static_cast<std::size_t>(y)] & 0x80 >> x) ? cell.foreground : std::uint8_t{0};
      if (pixels[x] != expected) return false;
    }
  }
  return true;
}

}  // namespace console
