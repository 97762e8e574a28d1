#include "console/font.h"

#include "console/font_data.h"

namespace console {

std::span<const std::uint8_t, 14> Glyph8x14(std::uint8_t character) {
  return font_data::kGlyphs8x14[character];
}

std::span<const std::uint8_t, 8> Glyph8x8(std::uint8_t character) {
  return font_data::kGlyphs8x8[character];
}

}  // namespace console
