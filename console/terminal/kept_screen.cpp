#include "console/terminal/kept_screen.h"

#include "console/cp437.h"
#include "console/terminal/terminal_caps.h"

namespace console {

namespace {

bool IsBlank(std::uint8_t c) {
  return c == ' ' || c == 0 || c == 255;
}

std::uint8_t CharacterAt(const ScreenModel& model, int row, int column) {
  if (model.mode != 9) return model.Cell(row, column).character;
  if (!GraphicsCellIntact(model, row, column)) return ' ';
  return model.GraphicsCellAt(row, column).character;
}

}  // namespace

std::vector<std::string> KeptScreenLines(const ScreenModel& model, bool utf8) {
  std::vector<std::string> lines;
  for (int row = 1; row <= model.Lines(); ++row) {
    std::string bytes;
    for (int column = 1; column <= kColumns; ++column) {
      bytes += static_cast<char>(CharacterAt(model, row, column));
    }
    while (!bytes.empty() && IsBlank(static_cast<std::uint8_t>(bytes.back()))) bytes.pop_back();
    if (utf8) {
      lines.push_back(Utf8FromCp437(bytes));
    } else {
      for (char& c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        c = IsBlank(byte) ? ' ' : AsciiFallbackFor(byte);
      }
      lines.push_back(bytes);
    }
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace console
