// The intro's rounded screen frame, drawn with the console's own steps: a fill of the whole
// screen, then per corner a quarter arc of radius 24 and a fill of the piece beyond it.

#include <gtest/gtest.h>

#include "console/graphics.h"

namespace console {
namespace {

struct Corner {
  double cx, cy, start, end;
  int seed_x, seed_y;
};

constexpr Corner kCorners[] = {
    {24, 18, 1.5708, 3.1416, 1, 1},
    {615, 18, 0, 1.5708, 638, 1},
    {24, 331, 3.1416, 4.7124, 1, 349},
    {615, 331, 4.7124, 0, 639, 349},
};

TEST(ScreenFrameTest, FourRoundedCornersMeetTheScreenEdges) {
  constexpr int kBackground = 1;
  constexpr int kCornerColour = 8;
  ScreenModel model;
  Graphics graphics(model);
  ASSERT_EQ(graphics.FloodFill(1, 175, kBackground, {}), 0);
  ASSERT_EQ(model.pixels, std::vector<std::uint8_t>(model.pixels.size(), kBackground));
  for (const Corner& c : kCorners) {
    ASSERT_EQ(graphics.DrawCircle(c.cx, c.cy, 24, kCornerColour, c.start, c.end, {}), 0);
    ASSERT_EQ(graphics.FloodFill(c.seed_x, c.seed_y, kCornerColour, {}), 0);
  }

  struct Probe {
    int x, y, colour;
  };
  const Probe probes[] = {
      // The screen's corner pixels and the arcs' ends on the screen edges.
      {0, 0, 8},
      {639, 0, 8},
      {0, 349, 8},
      {639, 349, 8},
      {24, 0, 8},
      {0, 18, 8},
      {615, 0, 8},
      {639, 18, 8},
      {0, 331, 8},
      {24, 349, 8},
      {615, 349, 8},
      {639, 331, 8},
      // Just past the arcs' ends, the background.
      {25, 0, 1},
      {0, 19, 1},
      {614, 0, 1},
      {639, 19, 1},
      {0, 330, 1},
      {25, 349, 1},
      {614, 349, 1},
      {639, 330, 1},
      // Outside the ellipse of radii 24 x 18 the corner colour, inside it the background.
      {5, 5, 8},
      {8, 8, 1},
      {634, 5, 8},
      {631, 8, 1},
      {5, 344, 8},
      {8, 341, 1},
      {634, 344, 8},
      {631, 341, 1},
      // The arcs' centres and the middle of the edges.
      {24, 18, 1},
      {615, 18, 1},
      {24, 331, 1},
      {615, 331, 1},
      {320, 0, 1},
      {0, 175, 1},
      {639, 175, 1},
      {320, 349, 1},
  };
  for (const Probe& p : probes) EXPECT_EQ(model.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

  // Nothing of the corner colour outside the four corner boxes: no fill leaked.
  int corner_pixels = 0;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (model.Pixel(x, y) != kCornerColour) continue;
      ++corner_pixels;
      EXPECT_TRUE((x <= 24 || x >= 615) && (y <= 18 || y >= 331)) << x << "," << y;
    }
  }
  EXPECT_GT(corner_pixels, 4 * 100);
  EXPECT_LT(corner_pixels, 4 * 200);
}

}  // namespace
}  // namespace console
