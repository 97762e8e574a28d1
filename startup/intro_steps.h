#pragma once
// The library's own steps behind the public procedures; hosts do not call them.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "startup/intro.h"

namespace startup {

// The angles the library draws its arcs with, exactly these values.
inline constexpr double kAngle90 = 1.5708;
inline constexpr double kAngle180 = 3.1416;
inline constexpr double kAngle270 = 4.7124;
inline constexpr double kCornerRadius = 24;
inline constexpr int kCornerColour = 8;

// The intro lays its text out on 25 lines whatever the screen has.
inline constexpr int kIntroLines = 25;

double RoundHalfEven(double value);

// Reads keys until one arrives; the key is dropped.
void WaitForKey(console::Console& console);

// One rounded screen corner: a quarter arc in colour 8 and a fill of the piece outside it.
struct ScreenCorner {
  double centreX, centreY;
  double start, end;
  double seedX, seedY;
};
void RoundCorner(console::Console& console, const ScreenCorner& corner);
// The four corners of the screen: top left, top right, bottom left, bottom right.
extern const std::array<ScreenCorner, 4> kScreenCorners;

// Paints the whole graphics screen in PCOL and rounds its corners.
void SCRNFRAME(console::Console& console, IntroShared& intro);

// True when the file opens for reading on channel 1 (then closed again).
bool PresenceTest(console::Console& console, const std::string& file);

void TextLogoPanel(console::Console& console);
void TextNamePanel(console::Console& console, const IntroShared& intro);
void KeyPrompt(console::Console& console);

// Loads a .SCR picture into the buffer from its first word. False, with the buffer untouched,
// when the picture is longer than the buffer: it counts as absent. A damaged picture fails
// with no handler of the library's in force, which stops the program with the report.
bool LoadPicture(console::Console& console, const std::string& file,
                 std::vector<std::uint16_t>& buffer);

// The name area (0, 206)-(639, 276) into GFILE, on a colour display.
void CaptureNameArea(console::Console& console, IntroShared& intro);

}  // namespace startup
