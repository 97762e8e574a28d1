#include "console/terminal/colour_map.h"

#include <algorithm>
#include <limits>

namespace console {

namespace {

constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// ANSI order (1 red, 4 blue) with the VGA's levels, so that the EGA colours land on them
// exactly where a terminal keeps the usual values.
constexpr std::array<Rgb, 16> kAnsi16 = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

int DistanceSquared(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int Nearest(Rgb colour, int first, int last) {
  int best = first;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = first; i <= last; ++i) {
    const int d = DistanceSquared(colour, XtermRgb(i));
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

Rgb XtermRgb(int index) {
  if (index < 16) return kAnsi16[index];
  if (index < 232) {
    const int i = index - 16;
    return Rgb{kCubeLevels[i / 36], kCubeLevels[i / 6 % 6], kCubeLevels[i % 6]};
  }
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return Rgb{grey, grey, grey};
}

// The cube is separable (each channel to its nearest level) and the nearest grey is the one
// nearest the channels' mean, so no search is needed; ties go to the lower index, as a scan
// from 16 upwards would have it.
int NearestXterm256(Rgb colour) {
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 115) / 40 + 2; };
  const int r = level(colour.r), g = level(colour.g), b = level(colour.b);
  const int cube = 16 + 36 * r + 6 * g + b;
  // Grey level 8 + 10k nearest the mean sum / 3: k = round((sum - 24) / 30).
  const int sum = colour.r + colour.g + colour.b;
  const int grey = 232 + std::clamp(sum < 9 ? 0 : (sum - 9) / 30, 0, 23);
  return DistanceSquared(colour, XtermRgb(grey)) < DistanceSquared(colour, XtermRgb(cube)) ? grey
                                                                                           : cube;
}

int NearestXterm256BySearch(Rgb colour) {
  return Nearest(colour, 16, 255);
}

int NearestAnsi16(Rgb colour) {
  return Nearest(colour, 0, 15);
}

TermColour MapForeground(Rgb colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Mono:
      return kDefaultColour;
    case ColourDepth::Eight:
    case ColourDepth::Sixteen:
      return IndexedColour(NearestAnsi16(colour));
    case ColourDepth::Indexed256:
      return IndexedColour(NearestXterm256(colour));
    case ColourDepth::Direct:
      return DirectColour(colour);
  }
  return kDefaultColour;
}

TermColour MapBackground(Rgb colour, ColourDepth depth) {
  // Eight colours: a bright background shows as its normal colour, as the PC's blink bit has it.
  if (depth == ColourDepth::Eight) return IndexedColour(NearestAnsi16(colour) & 7);
  return MapForeground(colour, depth);
}

ColourDepth ChooseDepth(int colours, bool rgb_flag, std::string_view colorterm, bool no_color) {
  if (no_color || colours < 8) return ColourDepth::Mono;
  if (rgb_flag || colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Indexed256;
  if (colours >= 16) return ColourDepth::Sixteen;
  return ColourDepth::Eight;
}

int Luminance(Rgb colour) {
  return (299 * colour.r + 587 * colour.g + 114 * colour.b) / 1000;
}

PaletteColours::PaletteColours(ColourDepth depth) : depth_(depth) {}

bool PaletteColours::Update(const EgaPalette& palette) {
  if (valid_ && palette == palette_) return false;
  valid_ = true;
  palette_ = palette;
  for (int a = 0; a < 16; ++a) {
    rgb_[a] = DisplayColourRgb(palette[a]);
    foreground_[a] = MapForeground(rgb_[a], depth_);
    background_[a] = MapBackground(rgb_[a], depth_);
  }
  return true;
}

}  // namespace console
