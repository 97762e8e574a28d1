#include "console/headless/screen_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_front_end.h"

namespace console {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Blanks(int n) {
  return std::string(n, ' ');
}

class TextReports : public testing::TestWithParam<int> {};

// Glyphs of the control bytes, blanks for 0 and 255, trailing blanks kept, every line 80.
TEST_P(TextReports, DumpAndAttrsShowEveryLineOfTheTextPage) {
  ScreenModel model;
  model.textLines = GetParam();
  model.Cell(1, 1) = {'A', 0x1E};
  model.Cell(1, 80) = {0x01, 0x70};
  model.Cell(2, 1) = {0x00, 0x07};
  model.Cell(2, 2) = {0xFF, 0x07};
  model.Cell(2, 3) = {0x7F, 0x4F};
  model.Cell(2, 4) = {0xB3, 0x07};
  model.Cell(GetParam(), 80) = {'z', 0x02};
  model.cursor = {3, 7, true, 6, 7};

  const auto dump = Lines(ScreenDumpReport(model));
  ASSERT_EQ(dump.size(), static_cast<std::size_t>(GetParam() + 1));
  EXPECT_EQ(dump[0],
            "#screen mode=text lines=" + std::to_string(GetParam()) + " cursor=3,7 visible=1");
  EXPECT_EQ(dump[1], "A" + Blanks(78) + "☺");
  EXPECT_EQ(dump[2], "  ⌂│" + Blanks(76));
  EXPECT_EQ(dump[3], Blanks(80));
  EXPECT_EQ(dump.back(), Blanks(79) + "z");

  const auto attrs = Lines(ScreenAttrsReport(model));
  ASSERT_EQ(attrs.size(), static_cast<std::size_t>(GetParam() + 1));
  EXPECT_EQ(attrs[0], "#attrs lines=" + std::to_string(GetParam()));
  std::string first_line = "1e";
  for (int i = 0; i < 78; ++i) first_line += "07";
  EXPECT_EQ(attrs[1], first_line + "70");
  EXPECT_EQ(attrs[2].substr(0, 8), "07074f07");
  EXPECT_EQ(attrs.back().substr(156), "0702");
  for (std::size_t i = 1; i < attrs.size(); ++i) EXPECT_EQ(attrs[i].size(), 160u);
}

INSTANTIATE_TEST_SUITE_P(Lines, TextReports, testing::Values(25, 43));

TEST(PaletteReport, ListsTheSixteenDisplayColours) {
  ScreenModel model;
  EXPECT_EQ(PaletteReport(model), "#palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63\n");
  model.palette[0] = 63;
  model.palette[15] = 0;
  EXPECT_EQ(PaletteReport(model), "#palette 63 1 2 3 4 5 20 7 56 57 58 59 60 61 62 0\n");
}

// In graphics mode a cell shows its write only while its pixels are intact.
TEST(GraphicsReports, ShowOnlyIntactCells) {
  std::ostringstream out;
  HeadlessFrontEnd front({}, out);
  Console console(front);
  console.SetScreenMode(9);
  console.SetColor(14);
  console.Locate(2, 1);
  console.PrintText("AB", false);
  console.DrawLine(8, 14, 15, 27, 3);  // across the "B"

  const auto dump = Lines(ScreenDumpReport(console.Screen()));
  ASSERT_EQ(dump.size(), 26u);
  EXPECT_EQ(dump[0], "#screen mode=graphics lines=25 cursor=2,3 visible=0");
  EXPECT_EQ(dump[1], Blanks(80));
  EXPECT_EQ(dump[2], "A" + Blanks(79));

  const auto attrs = Lines(ScreenAttrsReport(console.Screen()));
  EXPECT_EQ(attrs[0], "#attrs lines=25");
  EXPECT_EQ(attrs[2].substr(0, 6), "0e0000");
  EXPECT_EQ(attrs[1], std::string(160, '0'));
}

}  // namespace
}  // namespace console
