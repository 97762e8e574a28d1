/*
 * Runs the drawing operations on a ScreenModel built for each test and checks the pixels they
 * leave, along with the returned number: 0 for success, 5 for a refused call. SetPixels and
 * CountColour read the result back, while SetPixel writes the pixel array directly, so a picture
 * can be set up without the code under test. Lines and arcs come from tables of cases fed to
 * parameterized tests. The flood fill tests share a fixture with a ready-made box and are also
 * held against a simple search. The image tests check the capture buffer down to its bytes and
 * then paste it back.
 */
#include "console/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace console {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel that differs from attribute 0.
Pixels SetPixels(const ScreenModel& model) {
  // The set keeps positions but drops the attribute, so a comparison with it checks where
  // something was drawn, not in which colour.
  Pixels set;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (model.Pixel(x, y) != 0) set.emplace(x, y);
    }
  }
  return set;
}

int CountColour(const ScreenModel& model, int colour) {
  int count = 0;
  // The comparison counts as 0 or 1, which makes the sum the number of matching pixels.
  for (std::uint8_t p : model.pixels) count += p == colour;
  return count;
}

// Stores at y * 640 + x, so (20, 15) is element 9620. There is no range check: the caller must
// stay on the screen. The model's revision does not change either.
void SetPixel(ScreenModel& model, int x, int y, int colour) {
  model.pixels[static_cast<std::size_t>(y * kGraphicsWidth + x)] =
      static_cast<std::uint8_t>(colour);
}

// The name becomes the suffix of the generated test's name, so it must be unique in the table and
// a valid identifier part. The expected set holds just the pixels left after clipping.
struct LineCase {
  const char* name;
  double x0, y0, x1, y1;
  Pixels expected;
};

class LineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineTest, DrawsExactlyTheseEndPointsAndSteps) {
  const LineCase& c = GetParam();
  ScreenModel model;
  Graphics graphics(model);
  // The colour must not be 0, or SetPixels could not tell the line from the empty screen.
  ASSERT_EQ(graphics.DrawLine(c.x0, c.y0, c.x1, c.y1, 3, LineShape::Line), 0);
  EXPECT_EQ(SetPixels(model), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    testing::Values(
        LineCase{"Point", 5, 5, 5, 5, {{5, 5}}},
        LineCase{"Horizontal", 2, 1, 5, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        LineCase{"VerticalUpwards", 1, 4, 1, 1, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        // Halves round away from zero: y = round(i * 2 / 4) gives 0 1 1 2 2 ...
        LineCase{"ShallowHalvesUp", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // ... and drawn the other way, round(-0.5) = -1, so the steps fall elsewhere.
        LineCase{"ShallowReversed", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        LineCase{"Steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        LineCase{"Diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        // Coordinates round half to even: 1.5 -> 2, 2.5 -> 2, 3.5 -> 4.
        LineCase{"HalfCoordinates", 1.5, 2.5, 3.5, 2.5, {{2, 2}, {3, 2}, {4, 2}}},
        LineCase{"ClippedLeft", -3, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},
        LineCase{"ClippedCorner", 637, 347, 642, 352, {{637, 347}, {638, 348}, {639, 349}}},
        LineCase{"OffScreen", -10, -10, -1, -5, {}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(LineTest, ClippedLineKeepsTheSlopeOfItsWholeLength) {
  ScreenModel model;
  Graphics graphics(model);
  // Half of the 200 steps lie above the screen, so the line enters at i = 100 with x = 2. Moving
  // the start to y = 0 while keeping x = 0 would draw a different line.
  ASSERT_EQ(graphics.DrawLine(0, -100, 4, 100, 2, LineShape::Line), 0);
  // x = round(i / 50) for y = i - 100: 2 up to y = 24, 3 from y = 25 (2.5 -> 3), 4 from 75.
  Pixels expected;
  // At y = 24, i is 124 and 2.48 rounds to 2; at y = 74, 3.48 rounds to 3. The loop ends at 100
  // because the line does.
  for (int y = 0; y <= 100; ++y) expected.emplace(y < 25 ? 2 : y < 75 ? 3 : 4, y);
  EXPECT_EQ(SetPixels(model), expected);
}

TEST(LineTest, LongLinesAcrossTheScreenClipToIt) {
  ScreenModel model;
  Graphics graphics(model);
  // Of the 60001 points, the 640 with x from 0 to 639 remain. Ends this far out are accepted,
  // while 40000 is refused in the next test.
  ASSERT_EQ(graphics.DrawLine(-30000, 7, 30000, 7, 2, LineShape::Line), 0);
  EXPECT_EQ(CountColour(model, 2), kGraphicsWidth);
}

TEST(GraphicsTest, RefusesBadArgumentsAndLeavesTheScreen) {
  ScreenModel model;
  Graphics graphics(model);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Attributes run from 0 to 15, so 16 and -1 are the nearest values outside on either side.
  EXPECT_EQ(graphics.DrawLine(0, 0, 5, 5, 16, LineShape::Line), 5);
  EXPECT_EQ(graphics.DrawLine(0, 0, 5, 5, -1, LineShape::Box), 5);
  EXPECT_EQ(graphics.DrawLine(nan, 0, 5, 5, 1, LineShape::Line), 5);
  EXPECT_EQ(graphics.DrawLine(0, 0, 40000, 5, 1, LineShape::Line), 5);
  EXPECT_EQ(graphics.DrawCircle(50, 50, -1, 1, {}, {}, {}), 5);
  // The start of 7.0 radians is more than a full turn, about 6.283.
  EXPECT_EQ(graphics.DrawCircle(50, 50, 10, 1, 7.0, {}, {}), 5);
  EXPECT_EQ(graphics.DrawCircle(50, 50, 10, 1, {}, {}, 0.0), 5);
  EXPECT_EQ(graphics.FloodFill(5, 5, 1, 16), 5);
  EXPECT_TRUE(SetPixels(model).empty());
  // A refused call must not count as a change of the screen, so the revision keeps its initial
  // value.
  EXPECT_EQ(model.revision, 0u);
}

TEST(BoxTest, BoxIsItsFourEdgesAndFilledBoxTheWholeRectangle) {
  Pixels edges;
  // Each x adds one pixel of the top and one of the bottom edge. With the two side pixels added
  // below, the outline has 10 pixels and the full 4 x 3 rectangle 12.
  for (int x = 10; x <= 13; ++x) edges.insert({{x, 10}, {x, 12}});
  edges.insert({{10, 11}, {13, 11}});
  Pixels area = edges;
  area.insert({{11, 11}, {12, 11}});
  for (auto [shape, expected] : {std::pair{LineShape::Box, edges}, {LineShape::FilledBox, area}}) {
    // The same rectangle is given from its first corner, from the opposite one, and with only the
    // y values swapped; the result may not depend on the order.
    for (auto corners : {std::array{10, 10, 13, 12}, {13, 12, 10, 10}, {10, 12, 13, 10}}) {
      // A new model for each combination, because pixels left by an earlier shape would break the
      // exact comparison.
      ScreenModel model;
      Graphics graphics(model);
      ASSERT_EQ(graphics.DrawLine(corners[0], corners[1], corners[2], corners[3], 4, shape), 0);
      EXPECT_EQ(SetPixels(model), expected);
    }
  }
}

TEST(BoxTest, BoxesClipAtTheScreenEdge) {
  ScreenModel model;
  Graphics graphics(model);
  ASSERT_EQ(graphics.DrawLine(630, 340, 700, 400, 4, LineShape::Box), 0);
  // The right and bottom edges lie off the screen and must vanish. Clamping the corners to (639,
  // 349) would draw them along the screen edge and give 36 pixels instead of 19.
  EXPECT_EQ(CountColour(model, 4), 10 + 9);  // top edge x 630-639, left edge y 341-349
  ASSERT_EQ(graphics.DrawLine(-5, -5, 639, 349, 6, LineShape::FilledBox), 0);
  EXPECT_EQ(CountColour(model, 6), kGraphicsWidth * kGraphicsHeight);
}

// Angles are in radians and run counterclockwise from the right: 0 is right, 1.5708 the top,
// 3.1416 the left and 4.7124 the bottom, with y growing downwards.
struct ArcCase {
  const char* name;
  double cx, cy, r, start, end;
  Pixels present;                  // extreme points of the arc
  Pixels absent;                   // just past them
  int min_x, max_x, min_y, max_y;  // the box every drawn pixel lies in
};

class ArcTest : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcTest, MeetsItsExtremePointsAndStaysInItsQuadrant) {
  const ArcCase& c = GetParam();
  ScreenModel model;
  Graphics graphics(model);
  ASSERT_EQ(graphics.DrawCircle(c.cx, c.cy, c.r, 8, c.start, c.end, {}), 0);
  // The present points show that the arc reaches its extremes, the absent ones that it goes no
  // further. The pixels between them need only lie within the box.
  for (auto [x, y] : c.present) EXPECT_EQ(model.Pixel(x, y), 8) << x << "," << y;
  for (auto [x, y] : c.absent) EXPECT_EQ(model.Pixel(x, y), 0) << x << "," << y;
  for (auto [x, y] : SetPixels(model)) {
    EXPECT_TRUE(x >= c.min_x && x <= c.max_x && y >= c.min_y && y <= c.max_y) << x << "," << y;
  }
}

// Radius 24 with the default aspect: 24 x 4/3 x 350/640 = 17.5, rounded to even: 18.
INSTANTIATE_TEST_SUITE_P(
    DefaultAspect, ArcTest,
    testing::Values(
        ArcCase{"TopLeft",
                24,
                18,
                24,
                1.5708,
                3.1416,
                {{24, 0}, {0, 18}},
                {{25, 0}, {0, 19}},
                0,
                24,
                0,
                18},
        ArcCase{"TopRight",
                615,
                18,
                24,
                0,
                1.5708,
                {{615, 0}, {639, 18}},
                {{614, 0}, {639, 19}},
                615,
                639,
                0,
                18},
        ArcCase{"BottomLeft",
                24,
                331,
                24,
                3.1416,
                4.7124,
                {{0, 331}, {24, 349}},
                {{0, 330}, {25, 349}},
                0,
                24,
                331,
                349},
        // The end below the start wraps through 0: the last quarter.
        ArcCase{"BottomRightWrapping",
                615,
                331,
                24,
                4.7124,
                0,
                {{615, 349}, {639, 331}},
                {{614, 349}, {639, 330}, {591, 331}, {615, 313}},
                615,
                639,
                331,
                349},
        ArcCase{"FullCircle",
                100,
                100,
                24,
                0,
                2 * std::numbers::pi,
                {{124, 100}, {100, 82}, {76, 100}, {100, 118}},
                {{125, 100}, {100, 81}, {75, 100}, {100, 119}},
                76,
                124,
                82,
                118},
        // The handle of the projection screen: radius 7 -> 5 high, centre x 317.5 -> 318.
        ArcCase{"HalfCentre",
                317.5,
                18,
                7,
                0,
                3.1416,
                {{325, 18}, {318, 13}, {311, 18}},
                {{318, 12}, {318, 23}},
                311,
                325,
                13,
                18}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ArcTest, DefaultsToTheFullCircleAndTakesAnExplicitAspect) {
  ScreenModel model;
  Graphics graphics(model);
  ASSERT_EQ(graphics.DrawCircle(100, 100, 10, 2, {}, {}, 1.0), 0);
  // With aspect 1.0 the circle reaches 10 pixels in all four directions; the default aspect would
  // flatten it to 7 vertically.
  for (auto [x, y] : Pixels{{110, 100}, {100, 90}, {90, 100}, {100, 110}}) {
    EXPECT_EQ(model.Pixel(x, y), 2) << x << "," << y;
  }
  // An ellipse twice as high as wide.
  ASSERT_EQ(graphics.DrawCircle(300, 100, 10, 3, {}, {}, 2.0), 0);
  // The radius is measured along x and the aspect scales the height: 10 x 2.0 gives 20 rows above
  // and below the centre, while the sides stay at 10.
  EXPECT_EQ(model.Pixel(300, 80), 3);
  EXPECT_EQ(model.Pixel(300, 120), 3);
  EXPECT_EQ(model.Pixel(310, 100), 3);
}

TEST(ArcTest, NegativeAngleAlsoDrawsTheRadius) {
  ScreenModel model;
  Graphics graphics(model);
  // From the top (radius line) to the left; ry = 10 x 0.729 = 7.
  ASSERT_EQ(graphics.DrawCircle(100, 100, 10, 2, -1.5708, 3.1416, {}), 0);
  // The minus sign asks for the radius line, and the angle itself is taken as 1.5708. The line
  // therefore runs straight up from the centre at y = 100 to the arc at y = 93.
  for (int y = 93; y <= 100; ++y) EXPECT_EQ(model.Pixel(100, y), 2) << y;
  EXPECT_EQ(model.Pixel(99, 100), 0);  // no radius at the end
}

TEST(ArcTest, ZeroRadiusIsTheCentre) {
  ScreenModel model;
  Graphics graphics(model);
  // A radius of 0 is valid and leaves one pixel, whereas a negative radius is refused.
  ASSERT_EQ(graphics.DrawCircle(5, 6, 0, 2, {}, {}, {}), 0);
  EXPECT_EQ(SetPixels(model), (Pixels{{5, 6}}));
}

class FloodFillTest : public testing::Test {
 protected:
  // A box (10,10)-(20,20) in colour 3: 40 border pixels round 81 inside.
  void SetUp() override { ASSERT_EQ(graphics.DrawLine(10, 10, 20, 20, 3, LineShape::Box), 0); }
  // Declared before graphics, which keeps a reference to it: members are constructed in this order
  // and destroyed in reverse.
  ScreenModel model;
  Graphics graphics{model};
};

TEST_F(FloodFillTest, FillsAClosedRegionUpToItsBorder) {
  ASSERT_EQ(graphics.FloodFill(15, 15, 4, 3), 0);
  EXPECT_EQ(CountColour(model, 4), 81);
  EXPECT_EQ(CountColour(model, 3), 40);
  // Just outside the left edge, to show that the fill stayed in; the next check is an inner
  // corner, to show that it got everywhere.
  EXPECT_EQ(model.Pixel(9, 15), 0);
  EXPECT_EQ(model.Pixel(11, 11), 4);
}

TEST_F(FloodFillTest, LeaksThroughAOnePixelGapOverTheWholeScreen) {
  // Opens the right edge at one pixel. The fill then covers the inside, the gap and everything
  // outside, leaving the other 39 border pixels.
  SetPixel(model, 20, 15, 0);
  ASSERT_EQ(graphics.FloodFill(15, 15, 4, 3), 0);
  EXPECT_EQ(CountColour(model, 4), kGraphicsWidth * kGraphicsHeight - 39);
}

TEST_F(FloodFillTest, SeedOnTheBorderColourOrTheFillColourChangesNothing) {
  const std::vector<std::uint8_t> before = model.pixels;
  // The seed is on the left edge of the box, so it already has the border colour and there is
  // nothing to fill.
  ASSERT_EQ(graphics.FloodFill(10, 15, 4, 3), 0);
  EXPECT_EQ(model.pixels, before);
  // The seed now has the fill colour while open pixels surround it. The count of 1 shows that the
  // fill does not spread from such a seed.
  SetPixel(model, 15, 15, 4);
  ASSERT_EQ(graphics.FloodFill(15, 15, 4, 3), 0);
  EXPECT_EQ(CountColour(model, 4), 1);
  ASSERT_EQ(graphics.FloodFill(700, 15, 4, 3), 0);  // a seed off the screen: nothing
  EXPECT_EQ(CountColour(model, 4), 1);
}

TEST_F(FloodFillTest, DoesNotCrossAreasOfTheFillColour) {
  // A wall of the fill colour inside the box splits it: the right part stays.
  ASSERT_EQ(graphics.DrawLine(15, 11, 15, 19, 4, LineShape::Line), 0);
  // The fill takes columns 11 to 14, 4 x 9 pixels, and the 9 of the wall already have its colour.
  // Columns 16 to 19 stay at 0.
  ASSERT_EQ(graphics.FloodFill(12, 15, 4, 3), 0);
  EXPECT_EQ(model.Pixel(14, 12), 4);
  EXPECT_EQ(model.Pixel(16, 12), 0);
  EXPECT_EQ(CountColour(model, 4), 4 * 9 + 9);
}

TEST_F(FloodFillTest, WithoutABorderTheFillColourIsTheBorder) {
  ASSERT_EQ(graphics.FloodFill(15, 15, 3, {}), 0);
  EXPECT_EQ(CountColour(model, 3), 40 + 81);
  // From outside, the fill stops at the box, but the box and its inside already have colour 3 from
  // the first call, so the whole screen ends up in one colour.
  ASSERT_EQ(graphics.FloodFill(0, 0, 3, {}), 0);
  EXPECT_EQ(CountColour(model, 3), kGraphicsWidth * kGraphicsHeight);
}

TEST(FloodFill4Test, DoesNotSlipThroughADiagonal) {
  ScreenModel model;
  Graphics graphics(model);
  // The pixels of this line touch only at their corners. A fill that also stepped diagonally would
  // pass between them; one limited to four neighbours stays in the triangle of 9 + 8 + ... + 1 =
  // 45 pixels.
  ASSERT_EQ(graphics.DrawLine(0, 9, 9, 0, 2, LineShape::Line), 0);
  ASSERT_EQ(graphics.FloodFill(0, 0, 5, 2), 0);
  EXPECT_EQ(CountColour(model, 5), 45);  // x + y < 9
}

// The fill against a plain breadth-first search over random fields of obstacles, from seeds
// in open areas, on obstacles and in areas already of the fill colour.
TEST(FloodFill4Test, AgreesWithAPlainSearchOnRandomFields) {
  // The fixed seed and the plain remainders give the same fields on every run, so a failing trial
  // can be repeated.
  std::mt19937 random(7);
  for (int trial = 0; trial < 12; ++trial) {
    ScreenModel model;
    for (auto& p : model.pixels) {
      const auto roll = random() % 100;
      // About 30% border, 4% fill colour, 2% colour 9 and the rest 0. Colour 9 is neither border
      // nor fill, so it must be painted over just like 0.
      p = static_cast<std::uint8_t>(roll < 30 ? 3 : roll < 34 ? 4 : roll < 36 ? 9 : 0);
    }
    // Copied before the fill runs, so that both methods start from the same field.
    ScreenModel expected = model;
    const int seed_x = static_cast<int>(random() % kGraphicsWidth);
    const int seed_y = static_cast<int>(random() % kGraphicsHeight);
    auto open = [&](int x, int y) {
      // Looks at the copy being painted: a pixel the search has filled reads as 4 and counts as
      // closed, which serves as the visited mark and ends the search.
      const int p = expected.Pixel(x, y);
      return p != 3 && p != 4;
    };
    std::deque<std::pair<int, int>> queue;
    if (open(seed_x, seed_y)) queue.emplace_back(seed_x, seed_y);
    while (!queue.empty()) {
      // The pair is copied out, since pop_front destroys the element.
      auto [x, y] = queue.front();
      queue.pop_front();
      // The range tests come first so that open() sees only positions on the screen. A pixel can
      // be queued by several neighbours; after the first visit the later entries are dropped here.
      if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight || !open(x, y)) continue;
      SetPixel(expected, x, y, 4);
      queue.insert(queue.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
    }
    Graphics graphics(model);
    ASSERT_EQ(graphics.FloodFill(seed_x, seed_y, 4, 3), 0);
    EXPECT_EQ(model.pixels, expected.pixels) << "trial " << trial;
  }
}

// Splits each word low byte first, so 0x4080 gives 0x80, then 0x40. The count may be at most twice
// the number of words.
std::vector<std::uint8_t> BufferBytes(std::span<const std::uint16_t> words, std::size_t count) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(words[i / 2] >> (i % 2 * 8)));
  }
  return bytes;
}

TEST(ImageTest, CaptureSizesAsTheIntroNeedsThem) {
  // 640 pixels take 80 bytes per plane line: 4 + 4 x 80 x 71 = 22724. A width of 205 rounds up to
  // 26 bytes: 4 + 4 x 26 x 17 = 1772.
  EXPECT_EQ(ImageBytes(640, 71), 22724u);
  EXPECT_EQ(ImageBytes(205, 17), 1772u);
  ScreenModel model;
  Graphics graphics(model);
  std::vector<std::uint16_t> name_area(22724 / 2);
  // Both corners belong to the picture, so rows 206 to 276 are 71 rows. The buffer fits exactly,
  // and one word less is refused below.
  EXPECT_EQ(graphics.GetImage(0, 206, 639, 276, name_area), 0);
  EXPECT_EQ(name_area[0], 640);
  EXPECT_EQ(name_area[1], 71);
  std::vector<std::uint16_t> one_word_short(22724 / 2 - 1);
  EXPECT_EQ(graphics.GetImage(0, 206, 639, 276, one_word_short), 5);
  std::vector<std::uint16_t> prompt(2000);
  EXPECT_EQ(graphics.GetImage(128, 318, 332, 334, prompt), 0);
  EXPECT_EQ(prompt[0], 205);
  EXPECT_EQ(prompt[1], 17);
}

TEST(ImageTest, BufferHoldsFourBitPlanesPerRowLeftmostPixelHighestBit) {
  ScreenModel model;
  Graphics graphics(model);
  SetPixel(model, 100, 50, 1);   // (0, 0) of the picture
  SetPixel(model, 109, 50, 15);  // (9, 0)
  SetPixel(model, 101, 51, 6);   // (1, 1): planes 1 and 2
  SetPixel(model, 110, 50, 15);  // just outside: must not show in the unused bits
  // The picture needs 20 bytes, or 10 words. The other 10 keep the 0xFFFF pattern unless something
  // writes past the end.
  std::vector<std::uint16_t> buffer(20, 0xFFFF);
  ASSERT_EQ(graphics.GetImage(109, 51, 100, 50, buffer), 0);  // corners in either order
  // Pixel 9 is the second bit of a line's second byte, 0x40, and colour 15 sets it in all four
  // planes. Colour 6 in row 1 sets 0x40 in the first byte of planes 1 and 2. The neighbour at
  // column 10 would show up as 0x20.
  const std::vector<std::uint8_t> expected = {
      10,   0,    2,    0,                             // width 10, height 2
      0x80, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40,  // row 0, planes 0-3
      0x00, 0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x00,  // row 1
  };
  EXPECT_EQ(BufferBytes(buffer, expected.size()), expected);
  EXPECT_EQ(buffer[10], 0xFFFF);  // nothing written past the picture
}

TEST(ImageTest, PutImageReplacesAndRoundTrips) {
  ScreenModel model;
  Graphics graphics(model);
  // A width of 21 leaves part of each line's last byte unused, and the pattern contains all 16
  // attributes.
  for (int x = 0; x < 21; ++x) {
    for (int y = 0; y < 5; ++y) SetPixel(model, 40 + x, 60 + y, (x * 7 + y * 3) % 16);
  }
  std::vector<std::uint16_t> buffer(ImageBytes(21, 5) / 2);
  ASSERT_EQ(graphics.GetImage(40, 60, 60, 64, buffer), 0);
  // Gives the target a background other than 0, so pixels of attribute 0 in the picture must
  // really replace it. Merging the bits would leave 9 there.
  ASSERT_EQ(graphics.DrawLine(300, 200, 330, 210, 9, LineShape::FilledBox), 0);
  const std::uint64_t revision = model.revision;
  ASSERT_EQ(graphics.PutImage(301.5, 200, buffer), 0);  // 301.5 rounds to 302
  EXPECT_GT(model.revision, revision);
  for (int x = 0; x < 21; ++x) {
    for (int y = 0; y < 5; ++y) {
      EXPECT_EQ(model.Pixel(302 + x, 200 + y), (x * 7 + y * 3) % 16) << x << "," << y;
    }
  }
  // These three pixels lie just left of, right of and below the pasted 21 x 5 area.
  EXPECT_EQ(model.Pixel(301, 200), 9);
  EXPECT_EQ(model.Pixel(323, 200), 9);
  EXPECT_EQ(model.Pixel(302, 205), 9);
}

TEST(ImageTest, RefusesPicturesOffTheScreenAndBuffersTooShort) {
  ScreenModel model;
  Graphics graphics(model);
  std::vector<std::uint16_t> picture(ImageBytes(64, 64) / 2);
  picture[0] = 64;
  picture[1] = 64;
  // With every plane bit set, each pixel of the picture has attribute 15.
  std::fill(picture.begin() + 2, picture.end(), 0xFFFF);
  EXPECT_EQ(graphics.PutImage(600, 300, picture), 5);
  // One column too far, as 577 + 64 = 641; in the same way 287 + 64 = 351 is one row too many.
  EXPECT_EQ(graphics.PutImage(577, 0, picture), 5);
  EXPECT_EQ(graphics.PutImage(-1, 0, picture), 5);
  EXPECT_EQ(graphics.PutImage(0, 287, picture), 5);
  const std::span<const std::uint16_t> all(picture);
  EXPECT_EQ(graphics.PutImage(0, 0, all.first(all.size() - 1)), 5);
  // A single word cannot even hold the width and height.
  EXPECT_EQ(graphics.PutImage(0, 0, all.first(1)), 5);
  std::vector<std::uint16_t> empty_picture = {0, 5, 0, 0};
  EXPECT_EQ(graphics.PutImage(0, 0, empty_picture), 5);
  EXPECT_TRUE(SetPixels(model).empty());
  EXPECT_EQ(graphics.PutImage(576, 286, picture), 0);  // the last place it fits
  EXPECT_EQ(CountColour(model, 15), 64 * 64);

  std::vector<std::uint16_t> buffer(4000, 7);
  // The 4000 words are ample for 41 x 11 pixels, so the refusal comes from column 640. The 7 left
  // in the first word shows that not even the header was written.
  EXPECT_EQ(graphics.GetImage(600, 0, 640, 10, buffer), 5);
  EXPECT_EQ(graphics.GetImage(0, -1, 10, 10, buffer), 5);
  EXPECT_EQ(buffer[0], 7);
}

}  // namespace
}  // namespace console
