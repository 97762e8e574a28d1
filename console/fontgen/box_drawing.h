#pragma once
// The double-line box-drawing characters, which the console fonts show only as their
// single-line look-alikes. Each is drawn from strokes on the tracks of the fonts' own single
// lines (a two-pixel vertical in columns 3-4, a one-pixel horizontal in the middle row), so
// that they join the fonts' single-line glyphs in the neighbouring cells. A double line is two
// strokes: columns 2-3 and 5-6, or the rows just above and below the single line.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fontgen {

// Vertical tracks (V, VL, VR) and horizontal tracks (H, HT, HB); Start and End are the cell's
// edges.
enum class Track { V, VL, VR, H, HT, HB, Start, End };

struct Stroke {
  Track track;
  Track from;
  Track to;
};

struct BoxGlyph {
  char32_t code_point;
  std::vector<Stroke> strokes;
};

inline const std::vector<BoxGlyph>& BoxGlyphs() {
  using enum Track;
  static const std::vector<BoxGlyph> glyphs = {
      {U'═', {{HT, Start, End}, {HB, Start, End}}},
      {U'║', {{VL, Start, End}, {VR, Start, End}}},
      {U'╒', {{HT, V, End}, {HB, V, End}, {V, HT, End}}},
      {U'╓', {{H, VL, End}, {VL, H, End}, {VR, H, End}}},
      {U'╔', {{HT, VL, End}, {HB, VR, End}, {VL, HT, End}, {VR, HB, End}}},
      {U'╕', {{HT, Start, V}, {HB, Start, V}, {V, HT, End}}},
      {U'╖', {{H, Start, VR}, {VL, H, End}, {VR, H, End}}},
      {U'╗', {{HT, Start, VR}, {HB, Start, VL}, {VR, HT, End}, {VL, HB, End}}},
      {U'╘', {{HT, V, End}, {HB, V, End}, {V, Start, HB}}},
      {U'╙', {{H, VL, End}, {VL, Start, H}, {VR, Start, H}}},
      {U'╚', {{HB, VL, End}, {HT, VR, End}, {VL, Start, HB}, {VR, Start, HT}}},
      {U'╛', {{HT, Start, V}, {HB, Start, V}, {V, Start, HB}}},
      {U'╜', {{H, Start, VR}, {VL, Start, H}, {VR, Start, H}}},
      {U'╝', {{HB, Start, VR}, {HT, Start, VL}, {VR, Start, HB}, {VL, Start, HT}}},
      {U'╞', {{V, Start, End}, {HT, V, End}, {HB, V, End}}},
      {U'╟', {{VL, Start, End}, {VR, Start, End}, {H, VR, End}}},
      {U'╠', {{VL, Start, End}, {VR, Start, HT}, {VR, HB, End}, {HT, VR, End}, {HB, VR, End}}},
      {U'╡', {{V, Start, End}, {HT, Start, V}, {HB, Start, V}}},
      {U'╢', {{VL, Start, End}, {VR, Start, End}, {H, Start, VL}}},
      {U'╣', {{VR, Start, End}, {VL, Start, HT}, {VL, HB, End}, {HT, Start, VL}, {HB, Start, VL}}},
      {U'╤', {{HT, Start, End}, {HB, Start, End}, {V, HB, End}}},
      {U'╥', {{H, Start, End}, {VL, H, End}, {VR, H, End}}},
      {U'╦', {{HT, Start, End}, {HB, Start, VL}, {HB, VR, End}, {VL, HB, End}, {VR, HB, End}}},
      {U'╧', {{HT, Start, End}, {HB, Start, End}, {V, Start, HT}}},
      {U'╨', {{H, Start, End}, {VL, Start, H}, {VR, Start, H}}},
      {U'╩', {{HB, Start, End}, {HT, Start, VL}, {HT, VR, End}, {VL, Start, HT}, {VR, Start, HT}}},
      {U'╪', {{HT, Start, End}, {HB, Start, End}, {V, Start, End}}},
      {U'╫', {{VL, Start, End}, {VR, Start, End}, {H, Start, End}}},
      {U'╬',
       {{VL, Start, HT},
        {VL, HB, End},
        {VR, Start, HT},
        {VR, HB, End},
        {HT, Start, VL},
        {HT, VR, End},
        {HB, Start, VL},
        {HB, VR, End}}},
  };
  return glyphs;
}

// The glyph of a box-drawing character in a cell `Height` rows high whose single horizontal
// line is row `middle`.
template <std::size_t Height>
std::array<std::uint8_t, Height> DrawBoxGlyph(const BoxGlyph& box, int middle) {
  using enum Track;
  auto left_column = [](Track t) { return t == V ? 3 : t == VL ? 2 : 5; };
  auto row_of = [middle](Track t) { return t == H ? middle : t == HT ? middle - 1 : middle + 1; };
  const int last_row = static_cast<int>(Height) - 1;
  std::array<std::uint8_t, Height> rows{};
  auto set = [&rows](int x, int y) {
    rows[static_cast<std::size_t>(y)] =
        static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)] | 0x80 >> x);
  };
  for (const Stroke& stroke : box.strokes) {
    const bool vertical = stroke.track == V || stroke.track == VL || stroke.track == VR;
    if (vertical) {
      const int top = stroke.from == Start ? 0 : row_of(stroke.from);
      const int bottom = stroke.to == End ? last_row : row_of(stroke.to);
      for (int y = top; y <= bottom; ++y) {
        set(left_column(stroke.track), y);
        set(left_column(stroke.track) + 1, y);
      }
    } else {
      // A horizontal stroke covers the whole width of the vertical strokes it starts or ends at.
      const int left = stroke.from == Start ? 0 : left_column(stroke.from);
      const int right = stroke.to == End ? 7 : left_column(stroke.to) + 1;
      for (int x = left; x <= right; ++x) set(x, row_of(stroke.track));
    }
  }
  return rows;
}

}  // namespace fontgen
