#include "console/terminal/cell_look.h"

#include "console/cp437.h"

namespace console {

namespace {

// Without colours: a background brighter than the text shows inverted, text brighter than
// light grey bold; text in its own background colour stays invisible, as it is on the PC.
TermCell MonoCell(char32_t glyph, Rgb foreground_rgb, Rgb background_rgb) {
  constexpr int kLightGrey = 170;
  const int fg = Luminance(foreground_rgb);
  const int bg = Luminance(background_rgb);
  TermCell cell;
  cell.glyph = fg == bg ? U' ' : glyph;
  if (bg > fg || (fg == bg && bg > 0)) {
    cell.style = kStyleReverse;
  } else if (fg > kLightGrey) {
    cell.style = kStyleBold;
  }
  return cell;
}

}  // namespace

char32_t GlyphOf(std::uint8_t character) {
  if (character == 0 || character == 255 || character == ' ') return U' ';
  return Cp437ToUnicode(character);
}

TermCell PaintCell(char32_t glyph, Rgb foreground_rgb, Rgb background_rgb, TermColour foreground,
                   TermColour background, ColourDepth depth) {
  if (depth == ColourDepth::Mono) return MonoCell(glyph, foreground_rgb, background_rgb);
  TermCell cell{glyph, foreground, background, 0};
  if (glyph == U' ') {
    cell.foreground = background;  // a blank shows no foreground
  } else if (depth == ColourDepth::Eight && foreground >= 8 && foreground < 16) {
    cell.foreground = foreground - 8;  // eight-colour terminals show the bright half as bold
    cell.style = kStyleBold;
  }
  return cell;
}

}  // namespace console
