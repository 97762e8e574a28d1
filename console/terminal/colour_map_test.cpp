#include "console/terminal/colour_map.h"

#include <gtest/gtest.h>

namespace console {
namespace {

struct EgaCase {
  int attribute;
  int xterm256;
  int ansi16;
};

// The default palette's 16 colours; 7 and 8 land on the grey ramp, not on the cube.
constexpr EgaCase kEgaCases[] = {
    {0, 16, 0},   {1, 19, 4},    {2, 34, 2},    {3, 37, 6},    {4, 124, 1},  {5, 127, 5},
    {6, 130, 3},  {7, 248, 7},   {8, 240, 8},   {9, 63, 12},   {10, 83, 10}, {11, 87, 14},
    {12, 203, 9}, {13, 207, 13}, {14, 227, 11}, {15, 231, 15},
};

TEST(ColourMap, EgaColoursToTheNearestTerminalColour) {
  for (const EgaCase& c : kEgaCases) {
    const Rgb rgb = DisplayColourRgb(kDefaultPalette[c.attribute]);
    EXPECT_EQ(MapForeground(rgb, ColourDepth::Indexed256), IndexedColour(c.xterm256))
        << "attribute " << c.attribute;
    EXPECT_EQ(MapForeground(rgb, ColourDepth::Sixteen), IndexedColour(c.ansi16))
        << "attribute " << c.attribute;
    EXPECT_EQ(MapForeground(rgb, ColourDepth::Direct), DirectColour(rgb));
    EXPECT_EQ(DirectRgb(DirectColour(rgb)), rgb);
  }
}

TEST(ColourMap, NearestXtermColourWithoutSearchAgreesWithTheSearch) {
  for (int r = 0; r < 256; r += 3) {
    for (int g = 0; g < 256; g += 5) {
      for (int b = 0; b < 256; b += 7) {
        const Rgb c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                    static_cast<std::uint8_t>(b)};
        const int fast = NearestXterm256(c), slow = NearestXterm256BySearch(c);
        // Equal, or another index at exactly the same distance.
        if (fast != slow) {
          auto d = [&](int i) {
            const Rgb x = XtermRgb(i);
            return (x.r - r) * (x.r - r) + (x.g - g) * (x.g - g) + (x.b - b) * (x.b - b);
          };
          ASSERT_EQ(d(fast), d(slow)) << r << "," << g << "," << b;
        }
      }
    }
  }
}

TEST(ColourMap, EightColourTerminalKeepsBrightForegroundsOnly) {
  const Rgb light_red = DisplayColourRgb(60);
  EXPECT_EQ(MapForeground(light_red, ColourDepth::Eight), IndexedColour(9));
  EXPECT_EQ(MapBackground(light_red, ColourDepth::Eight), IndexedColour(1));
  EXPECT_EQ(MapBackground(DisplayColourRgb(1), ColourDepth::Eight), IndexedColour(4));
  EXPECT_EQ(MapForeground(light_red, ColourDepth::Mono), kDefaultColour);
}

TEST(ColourMap, XtermCubeAndGreyRamp) {
  EXPECT_EQ(XtermRgb(16), (Rgb{0, 0, 0}));
  EXPECT_EQ(XtermRgb(16 + 36 * 5 + 6 * 2 + 1), (Rgb{255, 135, 95}));
  EXPECT_EQ(XtermRgb(231), (Rgb{255, 255, 255}));
  EXPECT_EQ(XtermRgb(232), (Rgb{8, 8, 8}));
  EXPECT_EQ(XtermRgb(255), (Rgb{238, 238, 238}));
  EXPECT_EQ(NearestXterm256(Rgb{0, 0, 0}), 16) << "never the theme's colour 0";
}

TEST(ColourMap, DepthFromTheTerminalAndItsEnvironment) {
  struct Case {
    int colours;
    bool rgb_flag;
    const char* colorterm;
    bool no_color;
    ColourDepth expected;
  };
  const Case cases[] = {
      {256, false, "", false, ColourDepth::Indexed256},
      {256, false, "truecolor", false, ColourDepth::Direct},
      {256, false, "24bit", false, ColourDepth::Direct},
      {256, false, "yes", false, ColourDepth::Indexed256},
      {256, true, "", false, ColourDepth::Direct},
      {16, false, "", false, ColourDepth::Sixteen},
      {8, false, "", false, ColourDepth::Eight},
      {2, false, "truecolor", false, ColourDepth::Mono},
      {-1, false, "", false, ColourDepth::Mono},
      {256, true, "truecolor", true, ColourDepth::Mono},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDepth(c.colours, c.rgb_flag, c.colorterm, c.no_color), c.expected)
        << c.colours << " " << c.colorterm;
  }
}

TEST(ColourMap, PaletteColoursRecomputeOnlyOnChange) {
  PaletteColours colours(ColourDepth::Indexed256);
  EXPECT_TRUE(colours.Update(kDefaultPalette));
  EXPECT_FALSE(colours.Update(kDefaultPalette));
  EXPECT_EQ(colours.Foreground(1), IndexedColour(19));
  EgaPalette changed = kDefaultPalette;
  changed[1] = 4;  // attribute 1 shown red
  EXPECT_TRUE(colours.Update(changed));
  EXPECT_EQ(colours.Foreground(1), IndexedColour(124));
  EXPECT_EQ(colours.RgbOf(1), DisplayColourRgb(4));
}

}  // namespace
}  // namespace console
