#include "console/text_page.h"

#include <algorithm>

namespace console {
namespace {

std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x07) << 4) | (foreground & 0x0F));
}

}  // namespace

TextCell TextPage::Blank(int background) const {
  return TextCell{' ', Attribute(blank_foreground_, background)};
}

void TextPage::PutCell(int row, int column, std::uint8_t character, int foreground,
                       int background) {
  model_.Cell(row, column) = TextCell{character, Attribute(foreground, background)};
}

void TextPage::ScrollUp(int top, int bottom, int background) {
  auto line = [this](int row) { return model_.text.begin() + (row - 1) * kColumns; };
  std::copy(line(top + 1), line(bottom + 1), line(top));
  std::fill(line(bottom), line(bottom + 1), Blank(background));
}

void TextPage::ClearLines(int top, int bottom, int background) {
  auto line = [this](int row) { return model_.text.begin() + (row - 1) * kColumns; };
  std::fill(line(top), line(bottom + 1), Blank(background));
}

}  // namespace console
