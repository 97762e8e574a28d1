#pragma once
// The glyph tables that console/fontgen generates at build time (font_data.cpp in the build
// tree); font.h is the interface the rest of the console uses.

#include <array>
#include <cstdint>

namespace console::font_data {

extern const std::array<std::array<std::uint8_t, 14>, 256> kGlyphs8x14;
extern const std::array<std::array<std::uint8_t, 8>, 256> kGlyphs8x8;

}  // namespace console::font_data
