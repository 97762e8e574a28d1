#pragma once
// The attributes the status screen is drawn in, the palette that gives them their colours,
// and where the items the status step rewrites stand on the screen.

#include <array>

namespace statusdemo {

// Attributes, as the palette below colours them.
inline constexpr int kGround = 0;  // light orange: the screen's background
inline constexpr int kPanel = 1;   // blue: the panels' background
inline constexpr int kLit = 2;     // bright green: lit lamps, signals, numbers
inline constexpr int kHint = 4;    // bright red: the quit hint
inline constexpr int kUnlit = 5;   // slate blue: unlit lamps, squares and markers
inline constexpr int kShadow = 6;  // black: the title bar's background and the drop shadows
inline constexpr int kText = 7;    // light orange: every other text

struct PaletteEntry {
  int attribute;
  int colour;  // EGA display colour 0-63
};
// Attribute 3 (bright yellow) is set though nothing on the screen uses it; attributes 1 and
// 8-15 keep their default colours.
inline constexpr std::array<PaletteEntry, 7> kStatusPalette = {{
    {0, 46},
    {2, 18},
    {3, 54},
    {4, 36},
    {5, 49},
    {6, 0},
    {7, 46},
}};

inline constexpr int kScreenLines = 25;

// The ballast bar: 15 squares, then a blank and the reading in two columns.
inline constexpr int kBallastLine = 22;
inline constexpr int kBallastColumn = 13;
inline constexpr int kBallastSquares = 15;
inline constexpr int kBallastNumberColumn = kBallastColumn + kBallastSquares + 1;  // 29
// The damping level, in the same two columns one line down.
inline constexpr int kDampingLine = 23;
inline constexpr int kDampingColumn = kBallastNumberColumn;

inline constexpr char kSquare = '\xFE';  // code page 437's small filled square

}  // namespace statusdemo
