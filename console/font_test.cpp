#include "console/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace console {
namespace {

template <std::size_t Height>
std::vector<std::uint8_t> Rows(std::span<const std::uint8_t, Height> glyph) {
  return {glyph.begin(), glyph.end()};
}

std::vector<std::uint8_t> Rows14(std::uint8_t c) {
  return Rows<14>(Glyph8x14(c));
}
std::vector<std::uint8_t> Rows8(std::uint8_t c) {
  return Rows<8>(Glyph8x8(c));
}

bool Blank(const std::vector<std::uint8_t>& rows) {
  return std::all_of(rows.begin(), rows.end(), [](std::uint8_t r) { return r == 0; });
}

TEST(FontTest, EveryByteButTheBlanksHasItsOwnInkedGlyph) {
  for (auto rows_of : {&Rows14, &Rows8}) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int c = 0; c < 256; ++c) {
      const auto rows = rows_of(static_cast<std::uint8_t>(c));
      if (c == 0 || c == 32 || c == 255) {
        EXPECT_TRUE(Blank(rows)) << c;
        continue;
      }
      EXPECT_FALSE(Blank(rows)) << c;
      EXPECT_TRUE(seen.insert(rows).second) << "glyph of " << c << " repeats another";
    }
  }
}

// Block and line characters pin the mapping to code page 437: they must fill the rows they
// name and meet the neighbouring cells.
TEST(FontTest, BlockAndLineCharactersSitWhereTheCodePageSays) {
  const std::vector<std::uint8_t> full14(14, 0xFF), full8(8, 0xFF);
  EXPECT_EQ(Rows14(0xDB), full14);  // █
  EXPECT_EQ(Rows8(0xDB), full8);
  const auto upper = Rows14(0xDF);  // ▀
  EXPECT_EQ(std::vector<std::uint8_t>(upper.begin(), upper.begin() + 7),
            std::vector<std::uint8_t>(7, 0xFF));
  EXPECT_TRUE(Blank({upper.begin() + 7, upper.end()}));
  const auto lower = Rows8(0xDC);  // ▄
  EXPECT_TRUE(Blank({lower.begin(), lower.begin() + 4}));
  for (auto [c, rows] :
       {std::pair{0xB3, Rows14(0xB3)}, {0xBA, Rows14(0xBA)}, {0xB3, Rows8(0xB3)}}) {
    EXPECT_NE(rows.front(), 0) << c;  // │ ║ run from the top row to the bottom one
    EXPECT_EQ(rows.front(), rows.back()) << c;
  }
  const auto dash = Rows14(0xC4);  // ─ runs across the whole cell
  EXPECT_TRUE(std::find(dash.begin(), dash.end(), 0xFF) != dash.end());
}

}  // namespace
}  // namespace console
