#pragma once
// A frame as the terminal shows it: rows x columns of cells with their final glyphs and
// colours, and where the cursor stands.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/terminal/colour_map.h"

namespace console {

inline constexpr std::uint8_t kStyleBold = 1;
inline constexpr std::uint8_t kStyleReverse = 2;

struct TermCell {
  char32_t glyph = U' ';
  TermColour foreground = kDefaultColour;
  TermColour background = kDefaultColour;
  std::uint8_t style = 0;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

enum class CursorShape { Underline, Block };

struct CursorPlacement {
  int row = 0;  // 0-based, on the terminal
  int column = 0;
  CursorShape shape = CursorShape::Underline;
  friend bool operator==(const CursorPlacement&, const CursorPlacement&) = default;
};

struct Frame {
  Frame() = default;
  Frame(int rows_, int columns_)
      : rows(rows_), columns(columns_), cells(static_cast<std::size_t>(rows_) * columns_) {}
  TermCell& At(int row, int column) {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
  const TermCell& At(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }

  int rows = 0;
  int columns = 0;
  std::vector<TermCell> cells;
  std::optional<CursorPlacement> cursor;  // none: hidden
};

}  // namespace console
