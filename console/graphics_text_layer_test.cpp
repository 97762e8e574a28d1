#include <gtest/gtest.h>

#include "console/font.h"
#include "console/graphics.h"

namespace console {
namespace {

// The 8 x 14 cell at (row, column) as the glyph rows it shows in the given colour: a row byte
// has a bit for every pixel of that colour, and any other attribute but 0 spoils the match.
std::array<int, kCellHeight> CellRows(const ScreenModel& model, int row, int column, int colour) {
  std::array<int, kCellHeight> rows{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const int p = model.Pixel((column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
      if (p == colour) rows[static_cast<std::size_t>(y)] |= 0x80 >> x;
      if (p != colour && p != 0) rows[static_cast<std::size_t>(y)] = -1;
    }
  }
  return rows;
}

std::array<int, kCellHeight> GlyphRows(std::uint8_t character) {
  std::array<int, kCellHeight> rows{};
  const auto glyph = Glyph8x14(character);
  std::copy(glyph.begin(), glyph.end(), rows.begin());
  return rows;
}

TEST(GraphicsTextLayerTest, DrawsTheGlyphInTheForegroundOnAttributeZero) {
  ScreenModel model;
  Graphics graphics(model);
  GraphicsTextLayer layer(model);
  ASSERT_EQ(graphics.DrawLine(0, 0, 639, 349, 9, LineShape::FilledBox), 0);
  const std::uint64_t revision = model.revision;
  layer.PutCell(2, 80, 'A', 14, 4);
  layer.PutCell(25, 1, 0xDB, 3, 0);  // full block, the bottom right cell of its line
  EXPECT_GT(model.revision, revision);
  EXPECT_EQ(CellRows(model, 2, 80, 14), GlyphRows('A'));
  EXPECT_EQ(CellRows(model, 25, 1, 3), GlyphRows(0xDB));
  EXPECT_EQ(model.Pixel(639, 14), 0);  // the background of 'A' is attribute 0, not 4
  EXPECT_EQ(model.Pixel(639, 28), 9);  // the cell below is untouched
  EXPECT_EQ(model.Pixel(631, 14), 9);  // and the one to the left
  EXPECT_TRUE(GraphicsCellIntact(model, 2, 80));
  EXPECT_EQ(model.GraphicsCellAt(2, 80).character, 'A');
  EXPECT_EQ(model.GraphicsCellAt(2, 80).foreground, 14);
  EXPECT_FALSE(GraphicsCellIntact(model, 1, 1));  // never written
  EXPECT_FALSE(GraphicsCellIntact(model, 26, 1));
}

TEST(GraphicsTextLayerTest, DrawingOverACellSpoilsItOnlyWhereAPixelChanges) {
  ScreenModel model;
  Graphics graphics(model);
  GraphicsTextLayer layer(model);
  layer.PutCell(3, 5, 'x', 7, 0);
  // Attribute 0 over its blank top row leaves every pixel as the write left it.
  ASSERT_EQ(graphics.DrawLine(32, 28, 39, 28, 0, LineShape::Line), 0);
  EXPECT_TRUE(GraphicsCellIntact(model, 3, 5));
  ASSERT_EQ(graphics.DrawLine(32, 28, 32, 28, 7, LineShape::Line), 0);
  EXPECT_FALSE(GraphicsCellIntact(model, 3, 5));
  layer.PutCell(3, 5, 'x', 7, 0);  // written again: whole again
  EXPECT_TRUE(GraphicsCellIntact(model, 3, 5));
  graphics.Clear();
  EXPECT_FALSE(GraphicsCellIntact(model, 3, 5));
}

TEST(GraphicsTextLayerTest, ScrollingAWindowMovesItsPixelRowsUpOneLine) {
  ScreenModel model;
  Graphics graphics(model);
  GraphicsTextLayer layer(model);
  for (int line = 1; line <= 6; ++line) {
    layer.PutCell(line, 1, static_cast<std::uint8_t>('0' + line), line, 0);
  }
  ASSERT_EQ(graphics.DrawLine(100, 3 * 14 + 5, 100, 3 * 14 + 5, 12, LineShape::Line), 0);  // line 4
  layer.ScrollUp(2, 5, 3);
  EXPECT_EQ(CellRows(model, 1, 1, 1), GlyphRows('1'));  // above the window
  EXPECT_EQ(CellRows(model, 2, 1, 3), GlyphRows('3'));
  EXPECT_EQ(CellRows(model, 4, 1, 5), GlyphRows('5'));
  EXPECT_TRUE(GraphicsCellIntact(model, 2, 1));
  EXPECT_EQ(model.GraphicsCellAt(4, 1).character, '5');
  EXPECT_EQ(model.Pixel(100, 2 * 14 + 5), 12);  // drawings move with the text
  EXPECT_EQ(model.Pixel(100, 3 * 14 + 5), 0);
  EXPECT_EQ(CellRows(model, 5, 1, 15), GlyphRows(' '));  // the new bottom line is attribute 0
  EXPECT_FALSE(GraphicsCellIntact(model, 5, 1));
  EXPECT_EQ(CellRows(model, 6, 1, 6), GlyphRows('6'));  // below the window
  EXPECT_TRUE(GraphicsCellIntact(model, 6, 1));
}

TEST(GraphicsTextLayerTest, ClearLinesBlanksOnlyThoseLinesInAttributeZero) {
  ScreenModel model;
  Graphics graphics(model);
  GraphicsTextLayer layer(model);
  ASSERT_EQ(graphics.DrawLine(0, 0, 639, 349, 5, LineShape::FilledBox), 0);
  layer.PutCell(3, 10, 'Q', 2, 0);
  layer.ClearLines(2, 3, 6);
  for (int y = 0; y < kGraphicsHeight; ++y) {
    EXPECT_EQ(model.Pixel(320, y), (y >= 14 && y < 42) ? 0 : 5) << y;
  }
  EXPECT_FALSE(model.GraphicsCellAt(3, 10).written);
}

}  // namespace
}  // namespace console
