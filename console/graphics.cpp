#include "console/graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "console/failure.h"

namespace console {
namespace {

constexpr int kFailed = failure::kIllegalFunctionCall;
// Screen coordinates are 16-bit numbers; anything beyond (or not a number) is refused rather
// than drawn for ever.
constexpr double kLowestCoordinate = -32768.0;
constexpr double kHighestCoordinate = 32767.0;
// Angles may be given to four decimals, so 6.2832 still counts as a full turn.
constexpr double kHighestAngle = 2 * std::numbers::pi + 1e-4;

struct Point {
  long long x = 0;
  long long y = 0;
};

// Coordinates that are not whole round half to even (the rounding mode in force by default).
std::optional<long long> ToPixel(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double rounded = std::nearbyint(value);
  if (rounded < kLowestCoordinate || rounded > kHighestCoordinate) return std::nullopt;
  return static_cast<long long>(rounded);
}

std::optional<Point> ToPoint(double x, double y) {
  auto px = ToPixel(x);
  auto py = ToPixel(y);
  if (!px || !py) return std::nullopt;
  return Point{*px, *py};
}

bool ValidColour(int colour) {
  return colour >= 0 && colour <= 15;
}

bool OnScreen(long long x, long long y) {
  return x >= 0 && x < kGraphicsWidth && y >= 0 && y < kGraphicsHeight;
}

// i * d / n rounded, halves away from zero, in whole numbers so that no step is off by one.
long long Step(long long i, long long d, long long n) {
  long long magnitude = (2 * i * std::llabs(d) + n) / (2 * n);
  return d < 0 ? -magnitude : magnitude;
}

// Steps i of a line whose major coordinate start + sign * i lands on 0 .. size - 1.
std::pair<long long, long long> VisibleSteps(long long start, long long sign, long long n,
                                             long long size) {
  long long first = sign > 0 ? -start : start - (size - 1);
  long long last = sign > 0 ? size - 1 - start : start;
  return {std::max(first, 0LL), std::min(last, n)};
}

class Canvas {
 public:
  explicit Canvas(ScreenModel& model) : pixels_(model.pixels) {}

  void Plot(long long x, long long y, int colour) {
    if (OnScreen(x, y)) pixels_[Index(x, y)] = static_cast<std::uint8_t>(colour);
  }

  void Line(Point from, Point to, int colour) {
    const long long dx = to.x - from.x;
    const long long dy = to.y - from.y;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) {
      Plot(from.x, from.y, colour);
      return;
    }
    // Along the major axis every step moves one pixel, so only the steps on the screen along
    // it are visited.
    auto [first, last] = std::llabs(dx) == n
                             ? VisibleSteps(from.x, dx > 0 ? 1 : -1, n, kGraphicsWidth)
                             : VisibleSteps(from.y, dy > 0 ? 1 : -1, n, kGraphicsHeight);
    for (long long i = first; i <= last; ++i) {
      Plot(from.x + Step(i, dx, n), from.y + Step(i, dy, n), colour);
    }
  }

  // The inclusive rectangle, clipped to the screen.
  void Fill(long long x0, long long y0, long long x1, long long y1, int colour) {
    const long long left = std::max(std::min(x0, x1), 0LL);
    const long long right = std::min(std::max(x0, x1), static_cast<long long>(kGraphicsWidth - 1));
    const long long top = std::max(std::min(y0, y1), 0LL);
    const long long bottom =
        std::min(std::max(y0, y1), static_cast<long long>(kGraphicsHeight - 1));
    if (left > right || top > bottom) return;
    for (long long y = top; y <= bottom; ++y) {
      auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(Index(left, y));
      std::fill(row, row + (right - left + 1), static_cast<std::uint8_t>(colour));
    }
  }

 private:
  static std::size_t Index(long long x, long long y) {
    return static_cast<std::size_t>(y * kGraphicsWidth + x);
  }
  std::vector<std::uint8_t>& pixels_;
};

// A 4-connected scanline fill with its own stack of seeds: every pixel that is neither the
// border colour nor already the fill colour, reachable from the seed, takes the fill colour.
void ScanlineFill(std::vector<std::uint8_t>& pixels, int seed_x, int seed_y, std::uint8_t fill,
                  std::uint8_t border) {
  auto fillable = [&](int x, int y) {
    std::uint8_t p = pixels[static_cast<std::size_t>(y * kGraphicsWidth + x)];
    return p != border && p != fill;
  };
  std::vector<std::pair<int, int>> seeds{{seed_x, seed_y}};
  auto push_runs = [&](int left, int right, int y) {
    if (y < 0 || y >= kGraphicsHeight) return;
    bool in_run = false;
    for (int x = left; x <= right; ++x) {
      bool open = fillable(x, y);
      if (open && !in_run) seeds.emplace_back(x, y);
      in_run = open;
    }
  };
  while (!seeds.empty()) {
    auto [x, y] = seeds.back();
    seeds.pop_back();
    if (!fillable(x, y)) continue;
    int left = x;
    while (left > 0 && fillable(left - 1, y)) --left;
    int right = x;
    while (right < kGraphicsWidth - 1 && fillable(right + 1, y)) ++right;
    auto row = pixels.begin() + y * kGraphicsWidth;
    std::fill(row + left, row + right + 1, fill);
    push_runs(left, right, y - 1);
    push_runs(left, right, y + 1);
  }
}

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

std::size_t PlaneBytes(int width) {
  return static_cast<std::size_t>((width + 7) / 8);
}

std::uint8_t ImageByte(std::span<const std::uint16_t> words, std::size_t at) {
  return static_cast<std::uint8_t>(words[at / 2] >> (at % 2 * 8));
}

void SetImageByte(std::span<std::uint16_t> words, std::size_t at, std::uint8_t value) {
  const unsigned shift = at % 2 * 8;
  words[at / 2] = static_cast<std::uint16_t>((words[at / 2] & ~(0xFFu << shift)) |
                                             static_cast<unsigned>(value) << shift);
}

}  // namespace

void Graphics::Clear() {
  std::fill(model_.pixels.begin(), model_.pixels.end(), std::uint8_t{0});
  model_.graphicsCells.fill(GraphicsCell{});
  ++model_.revision;
}

int Graphics::DrawLine(double x0, double y0, double x1, double y1, int colour, LineShape shape) {
  auto from = ToPoint(x0, y0);
  auto to = ToPoint(x1, y1);
  if (!from || !to || !ValidColour(colour)) return kFailed;
  Canvas canvas(model_);
  switch (shape) {
    case LineShape::Line:
      canvas.Line(*from, *to, colour);
      break;
    case LineShape::Box:
      canvas.Fill(from->x, from->y, to->x, from->y, colour);
      canvas.Fill(from->x, to->y, to->x, to->y, colour);
      canvas.Fill(from->x, from->y, from->x, to->y, colour);
      canvas.Fill(to->x, from->y, to->x, to->y, colour);
      break;
    case LineShape::FilledBox:
      canvas.Fill(from->x, from->y, to->x, to->y, colour);
      break;
  }
  ++model_.revision;
  return 0;
}

int Graphics::DrawCircle(double cx, double cy, double radius, int colour,
                         std::optional<double> start, std::optional<double> end,
                         std::optional<double> aspect) {
  auto centre = ToPoint(cx, cy);
  const double ratio = aspect.value_or(kMode9Aspect);
  double from = start.value_or(0.0);
  double to = end.value_or(2 * std::numbers::pi);
  if (!centre || !ValidColour(colour) || !std::isfinite(radius) || radius < 0 ||
      radius > kHighestCoordinate || !std::isfinite(ratio) || ratio <= 0 ||
      radius * ratio > kHighestCoordinate || !(std::fabs(from) <= kHighestAngle) ||
      !(std::fabs(to) <= kHighestAngle)) {
    return kFailed;
  }
  // A negative angle also draws the radius to that end of the arc.
  const bool radius_at_start = from < 0;
  const bool radius_at_end = to < 0;
  from = std::fabs(from);
  to = std::fabs(to);
  if (to < from) to += 2 * std::numbers::pi;

  const double rx = radius;
  const double ry = std::nearbyint(radius * ratio);
  auto point_at = [&](double t) {
    return Point{centre->x + std::llround(rx * std::cos(t)),
                 centre->y - std::llround(ry * std::sin(t))};
  };
  Canvas canvas(model_);
  const auto steps = static_cast<long long>(std::ceil((to - from) * 2 * std::max(rx, ry)));
  for (long long i = 0; i <= steps; ++i) {
    double t =
        i == steps ? to : from + (to - from) * static_cast<double>(i) / static_cast<double>(steps);
    Point p = point_at(t);
    canvas.Plot(p.x, p.y, colour);
  }
  if (radius_at_start) canvas.Line(*centre, point_at(from), colour);
  if (radius_at_end) canvas.Line(*centre, point_at(to), colour);
  ++model_.revision;
  return 0;
}

int Graphics::FloodFill(double x, double y, int fill, std::optional<int> border) {
  auto seed = ToPoint(x, y);
  const int edge = border.value_or(fill);
  if (!seed || !ValidColour(fill) || !ValidColour(edge)) return kFailed;
  if (!OnScreen(seed->x, seed->y)) return 0;
  ScanlineFill(model_.pixels, static_cast<int>(seed->x), static_cast<int>(seed->y),
               static_cast<std::uint8_t>(fill), static_cast<std::uint8_t>(edge));
  ++model_.revision;
  return 0;
}

namespace {

// The inclusive rectangle between two corners, when all of it is on the screen.
std::optional<Rect> ScreenRect(double x0, double y0, double x1, double y1) {
  auto a = ToPoint(x0, y0);
  auto b = ToPoint(x1, y1);
  if (!a || !b || !OnScreen(a->x, a->y) || !OnScreen(b->x, b->y)) return std::nullopt;
  auto left = static_cast<int>(std::min(a->x, b->x));
  auto top = static_cast<int>(std::min(a->y, b->y));
  return Rect{left, top, static_cast<int>(std::max(a->x, b->x)) - left + 1,
              static_cast<int>(std::max(a->y, b->y)) - top + 1};
}

}  // namespace

int Graphics::GetImage(double x0, double y0, double x1, double y1,
                       std::span<std::uint16_t> buffer) {
  auto rect = ScreenRect(x0, y0, x1, y1);
  if (!rect || ImageBytes(rect->width, rect->height) > buffer.size() * 2) return kFailed;
  buffer[0] = static_cast<std::uint16_t>(rect->width);
  buffer[1] = static_cast<std::uint16_t>(rect->height);
  const std::size_t plane_bytes = PlaneBytes(rect->width);
  std::size_t at = 4;
  for (int y = rect->top; y < rect->top + rect->height; ++y) {
    const std::uint8_t* row = &model_.pixels[static_cast<std::size_t>(y * kGraphicsWidth)];
    for (int plane = 0; plane < 4; ++plane) {
      for (std::size_t byte = 0; byte < plane_bytes; ++byte) {
        unsigned bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = static_cast<int>(byte) * 8 + bit;
          if (x < rect->width && (row[rect->left + x] >> plane & 1)) bits |= 0x80u >> bit;
        }
        SetImageByte(buffer, at++, static_cast<std::uint8_t>(bits));
      }
    }
  }
  return 0;
}

int Graphics::PutImage(double x, double y, std::span<const std::uint16_t> buffer) {
  auto corner = ToPoint(x, y);
  if (!corner || buffer.size() < 2) return kFailed;
  const int width = buffer[0];
  const int height = buffer[1];
  if (width == 0 || height == 0 || ImageBytes(width, height) > buffer.size() * 2 ||
      !OnScreen(corner->x, corner->y) || corner->x + width > kGraphicsWidth ||
      corner->y + height > kGraphicsHeight) {
    return kFailed;
  }
  const std::size_t plane_bytes = PlaneBytes(width);
  std::size_t at = 4;
  for (int row = 0; row < height; ++row) {
    std::uint8_t* pixels =
        &model_.pixels[static_cast<std::size_t>((corner->y + row) * kGraphicsWidth + corner->x)];
    std::fill(pixels, pixels + width, std::uint8_t{0});
    for (int plane = 0; plane < 4; ++plane) {
      for (std::size_t byte = 0; byte < plane_bytes; ++byte) {
        const std::uint8_t bits = ImageByte(buffer, at++);
        for (int bit = 0; bit < 8; ++bit) {
          int column = static_cast<int>(byte) * 8 + bit;
          if (column < width && (bits & 0x80u >> bit)) {
            pixels[column] = static_cast<std::uint8_t>(pixels[column] | 1u << plane);
          }
        }
      }
    }
  }
  ++model_.revision;
  return 0;
}

}  // namespace console
