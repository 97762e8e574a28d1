#include "console/terminal/layout.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Layout, ScreenCentredOrNotFitting) {
  struct Case {
    int rows, columns, lines;
    Placement expected;
  };
  const Case cases[] = {
      {25, 80, 25, {true, 0, 0}},   {43, 80, 43, {true, 0, 0}},  {50, 120, 43, {true, 3, 20}},
      {26, 81, 25, {true, 0, 0}},   {24, 80, 25, {false, 0, 0}}, {25, 79, 25, {false, 0, 0}},
      {42, 200, 43, {false, 0, 0}},
  };
  for (const Case& c : cases) {
    const Placement p = PlaceScreen(c.rows, c.columns, c.lines);
    EXPECT_EQ(p.fits, c.expected.fits) << c.rows << "x" << c.columns;
    EXPECT_EQ(p.top, c.expected.top);
    EXPECT_EQ(p.left, c.expected.left);
  }
}

TEST(Layout, NoticeFitsAnyTerminal) {
  for (const auto& [rows, columns] : {std::pair{24, 80}, {5, 30}, {3, 12}, {1, 1}, {24, 4}}) {
    const auto lines = TooSmallNotice(rows, columns, 25, 80);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(static_cast<int>(lines.size()), rows);
    for (const std::string& line : lines) EXPECT_LE(static_cast<int>(line.size()), columns);
  }
  const auto wide = TooSmallNotice(24, 200, 25, 80);
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_NE(wide[0].find("80 x 25"), std::string::npos);
  EXPECT_NE(wide[0].find("200 x 24"), std::string::npos);
}

TEST(Layout, DisplayDetection) {
  struct Case {
    std::optional<Display> forced;
    bool colours;
    int rows, columns, colour_lines;
    Display expected;
  };
  const Case cases[] = {
      {std::nullopt, true, 43, 80, 43, Display::ColourEga},
      {std::nullopt, true, 42, 80, 43, Display::TextOnly},
      {std::nullopt, true, 25, 80, 25, Display::ColourEga},
      {std::nullopt, true, 43, 79, 43, Display::TextOnly},
      {std::nullopt, false, 60, 200, 43, Display::TextOnly},
      {Display::TextOnly, true, 60, 200, 43, Display::TextOnly},
      {Display::ColourEga, false, 24, 80, 43, Display::ColourEga},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectDisplay(c.forced, c.colours, c.rows, c.columns, c.colour_lines), c.expected)
        << c.rows << "x" << c.columns;
  }
}

}  // namespace
}  // namespace console
