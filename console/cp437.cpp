#include "console/cp437.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

namespace console {
namespace {

// Glyphs of bytes 0-31 (0 shows as a blank) and 128-255; 32-126 are ASCII, 127 is the house.
// Byte 255 is the no-break space: a blank on the screen, U+00A0 when converting back.
constexpr std::u32string_view kLowGlyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kHighGlyphs =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
constexpr char32_t kHouse = U'⌂';

static_assert(kLowGlyphs.size() == 32);
static_assert(kHighGlyphs.size() == 128);

const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, std::uint8_t> map;
    for (std::size_t i = 1; i < kLowGlyphs.size(); ++i)
      map[kLowGlyphs[i]] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < kHighGlyphs.size(); ++i)
      map[kHighGlyphs[i]] = static_cast<std::uint8_t>(128 + i);
    map[kHouse] = 127;
    // Look-alikes that editors and fonts often substitute for the code page's own glyphs.
    map[U'β'] = 0xE1;
    map[U'μ'] = 0xE6;
    map[U'Ω'] = 0xEA;
    return map;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t c) {
  auto byte = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

[[noreturn]] void BadUtf8(std::size_t offset) {
  throw std::invalid_argument("text is not valid UTF-8 at byte " + std::to_string(offset));
}

// Decodes the code point starting at utf8[i] and moves i past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
  const std::size_t start = i;
  const auto lead = static_cast<unsigned char>(utf8[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    BadUtf8(start);
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= utf8.size()) BadUtf8(start);
    const auto next = static_cast<unsigned char>(utf8[i++]);
    if ((next & 0xC0) != 0x80) BadUtf8(start);
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) BadUtf8(start);
  return c;
}

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string text = code;
  text += " \"";
  AppendUtf8(text, c);
  text += "\"";
  return text;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte < 127) return byte;
  if (byte == 127) return kHouse;
  if (byte == 255) return U' ';
  return kHighGlyphs[byte - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  if (code_point < 128) return static_cast<std::uint8_t>(code_point);
  const auto& table = ReverseTable();
  if (auto it = table.find(code_point); it != table.end()) return it->second;
  return std::nullopt;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, i);
    const auto byte = UnicodeToCp437(c);
    if (!byte) throw std::invalid_argument("code page 437 has no character " + Describe(c));
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace console
