// SCRNFRAME: the whole graphics screen in PCOL with rounded corners.

#include <array>

#include "startup/intro_steps.h"

namespace startup {

const std::array<ScreenCorner, 4> kScreenCorners = {{
    {24, 18, kAngle90, kAngle180, 1, 1},      // top left
    {615, 18, 0, kAngle90, 638, 1},           // top right
    {24, 331, kAngle180, kAngle270, 1, 349},  // bottom left
    {615, 331, kAngle270, 0, 639, 349},       // bottom right
}};

void RoundCorner(console::Console& console, const ScreenCorner& corner) {
  console.DrawCircle(corner.centreX, corner.centreY, kCornerRadius, kCornerColour, corner.start,
                     corner.end);
  console.FloodFill(corner.seedX, corner.seedY, kCornerColour, kCornerColour);
}

void SCRNFRAME(console::Console& console, IntroShared& intro) {
  if (!intro.EgaColour) return;
  console.FloodFill(1, 175, intro.PCOL);
  for (const ScreenCorner& corner : kScreenCorners) RoundCorner(console, corner);
}

}  // namespace startup
