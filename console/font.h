#pragma once
// The code-page-437 fonts, embedded at build time from the system's public-domain console fonts.

#include <cstdint>
#include <span>

namespace console {

// 14 (or 8) bytes per glyph, top row first, leftmost pixel in the most significant bit.
std::span<const std::uint8_t, 14> Glyph8x14(std::uint8_t character);
std::span<const std::uint8_t, 8> Glyph8x8(std::uint8_t character);

}  // namespace console
