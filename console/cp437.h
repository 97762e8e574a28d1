#pragma once
// Code page 437 <-> Unicode. Program texts are code-page-437 bytes; source files write them in
// UTF-8 and convert once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The glyph of a byte as a screen shows it: 1-31 and 127 as their symbols (☺ ... ⌂), 0 and
// 255 as blanks.
char32_t Cp437ToUnicode(std::uint8_t byte);
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

std::string Utf8FromCp437(std::string_view cp437);
// Throws std::invalid_argument naming the character when code page 437 cannot hold it.
std::string Cp437FromUtf8(std::string_view utf8);

}  // namespace console
