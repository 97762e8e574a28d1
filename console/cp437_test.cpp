#include "console/cp437.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace console {
namespace {

TEST(Cp437, EveryByteButTheBlanksSurvivesARoundTripThroughUtf8) {
  for (int byte = 1; byte < 255; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(one)), one) << byte;
  }
}

TEST(Cp437, GlyphsTheProgramsDrawWith) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0, " "},   {1, "☺"},   {31, "▼"},  {65, "A"},  {127, "⌂"}, {128, "Ç"},
      {179, "│"}, {191, "┐"}, {196, "─"}, {218, "┌"}, {221, "▌"}, {222, "▐"},
      {223, "▀"}, {225, "ß"}, {248, "°"}, {254, "■"}, {255, " "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromCp437(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
  }
  EXPECT_EQ(Cp437FromUtf8("┌──┐ 12°"), "\xDA\xC4\xC4\xBF 12\xF8");
}

TEST(Cp437, CharacterOutsideTheCodePageIsNamed) {
  try {
    Cp437FromUtf8("price 5€");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("U+20AC"), std::string::npos) << e.what();
  }
  for (const char* bad : {"\xC3", "\xC3\x28", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"}) {
    EXPECT_THROW(Cp437FromUtf8(bad), std::invalid_argument) << "malformed UTF-8";
  }
}

}  // namespace
}  // namespace console
