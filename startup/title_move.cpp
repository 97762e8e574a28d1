// NAMEMOVE and CLRBELOW: the program name as a banner over a protected scrolling window.

#include "startup/intro.h"
#include "startup/intro_steps.h"

namespace startup {
namespace {

constexpr int kWindowTop = 6;
constexpr int kWindowBottom = 25;
constexpr int kBannerBarTop = 69;
constexpr int kBannerBarBottom = 71;

constexpr ScreenCorner kBannerBottomLeft = {24, 50, kAngle180, kAngle270, 0, 66};
constexpr ScreenCorner kBannerBottomRight = {615, 50, kAngle270, 0, 639, 66};

}  // namespace

void NAMEMOVE(console::Console& console, IntroShared& intro) {
  if (intro.EgaColour) {
    console.PutImage(0, 0, intro.GFILE);
    RoundCorner(console, kScreenCorners[0]);
    RoundCorner(console, kScreenCorners[1]);
    console.DrawLine(0, kBannerBarTop, 639, kBannerBarBottom, kCornerColour,
                     console::LineShape::FilledBox);
    RoundCorner(console, kBannerBottomLeft);
    RoundCorner(console, kBannerBottomRight);
    console.SetColor(7);
  } else {
    console.Locate(4, 30);
    console.PrintText(intro.NAMEFILE);
  }
  // Lines 1 to 5 are pixel rows 0 to 69 of mode 9: the banner stays out of the window.
  console.ViewPrint(kWindowTop, kWindowBottom);
}

void CLRBELOW(console::Console& console, IntroShared& intro) {
  if (intro.EgaColour) {
    console.DrawLine(0, kBannerBarBottom + 1, 639, 349, 0, console::LineShape::FilledBox);
  } else {
    console.ClearScreen();
  }
}

}  // namespace startup
