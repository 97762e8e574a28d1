#pragma once
// What the frame differ sends to say things to the terminal: the strings of its terminfo
// entry, read once, and how glyphs are written (UTF-8, or the line-drawing set and ASCII).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/terminal/colour_map.h"
#include "console/terminal/key_decoder.h"

namespace console {

struct TerminalCaps {
  std::function<std::string(int row, int column)> moveCursor;  // 0-based
  // Moves within the line, where shorter (each may be empty): hpa, cub, cuf, cub1.
  std::function<std::string(int column)> moveToColumn;
  std::function<std::string(int count)> moveLeft;
  std::function<std::string(int count)> moveRight;
  std::string moveLeftOne;
  std::string clearScreen;
  std::string resetAttributes;
  std::string bold;
  std::string reverse;
  std::string hideCursor;
  std::string showCursor;
  std::string blockCursor;     // after showCursor; empty where the terminal has no way
  std::string ordinaryCursor;  // back to the terminal's own shape
  std::string enterAlternateScreen;
  std::string leaveAlternateScreen;
  std::vector<std::string> foreground;  // per colour index 0-255 (setaf)
  std::vector<std::string> background;  // setab
  // Terminals that wrap (and may scroll) on writing the last column of the last line.
  bool writeBottomRightCell = true;

  bool utf8 = true;
  std::string enableLineDrawing;  // enacs: sent once, where the set must be designated first
  std::string enterLineDrawing;   // smacs / rmacs, for terminals not in UTF-8
  std::string leaveLineDrawing;
  std::array<char, 256> lineDrawing{};  // code page 437 byte -> the terminal's character, 0: none

  ColourDepth depth = ColourDepth::Indexed256;
  std::vector<KeySequence> keys;  // the terminal's own key strings
};

// The capabilities of an ANSI/xterm terminal, without a terminfo entry: used by tests and the
// benchmark, and the basis that a terminfo entry overrides.
TerminalCaps AnsiCaps(ColourDepth depth, bool utf8);

// The ESC [ 38;2;r;g;b m form of a 24-bit colour.
std::string DirectColourSequence(Rgb colour, bool background);

// The VT100 line-drawing character standing for a code page 437 byte ('q' for a horizontal
// line), or 0; and the ASCII character that stands for any byte where nothing better exists.
char Vt100LineDrawingFor(std::uint8_t cp437);
char AsciiFallbackFor(std::uint8_t cp437);
// Fills caps.lineDrawing from a terminfo acsc string (pairs of VT100 and terminal characters).
void SetLineDrawing(TerminalCaps& caps, const std::string& acsc);

// The bytes for one glyph, and whether they need the line-drawing set.
struct GlyphBytes {
  std::string bytes;
  bool lineDrawing = false;
};
GlyphBytes EncodeGlyph(const TerminalCaps& caps, char32_t glyph);

}  // namespace console
