#pragma once
// How one character cell of the PC screen looks on the terminal, given its glyph and colours.

#include <cstdint>

#include "console/terminal/colour_map.h"
#include "console/terminal/frame.h"

namespace console {

// The glyph of a code page 437 byte, with 0 and 255 as the blank they show as.
char32_t GlyphOf(std::uint8_t character);

// foreground/background: the colours as the terminal is told them (already mapped for the
// depth); the RGB values decide the look on a terminal without colours.
TermCell PaintCell(char32_t glyph, Rgb foreground_rgb, Rgb background_rgb, TermColour foreground,
                   TermColour background, ColourDepth depth);

}  // namespace console
