#include "console/graphics.h"

#include <algorithm>
#include <array>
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

// A 4-connected scanline fill with its own stack (never the call stack): every pixel that is
// neither the border colour nor already the fill colour, reachable from the seed, takes the
// fill colour. Each entry is a span of a filled row and the direction of the row to explore
// next to it; the row it came from is looked at again only where the new span reaches past
// its parent's ends, so every pixel is read about twice.
class ScanlineFill {
 public:
  ScanlineFill(std::vector<std::uint8_t>& pixels, std::uint8_t fill, std::uint8_t border)
      : pixels_(pixels.data()), fill_(fill), border_(border) {}

  void From(int x, int y) {
    if (!Open(x, y)) return;
    Push(y, x, x, 1);
    Push(y + 1, x, x, -1);
    while (!spans_.empty()) {
      const Span span = spans_.back();
      spans_.pop_back();
      Explore(span);
    }
  }

 private:
  struct Span {
    int y, left, right, dy;  // row y was filled from left to right; explore row y + dy
  };

  bool Open(int x, int y) const {
    const std::uint8_t p = pixels_[y * kGraphicsWidth + x];
    return p != border_ && p != fill_;
  }
  void Set(int x, int y) { pixels_[y * kGraphicsWidth + x] = fill_; }
  void Push(int y, int left, int right, int dy) {
    if (y + dy >= 0 && y + dy < kGraphicsHeight) spans_.push_back(Span{y, left, right, dy});
  }

  void Explore(const Span& span) {
    const int y = span.y + span.dy;
    int x = span.left;
    while (x >= 0 && Open(x, y)) Set(x--, y);
    int left = x + 1;
    if (x >= span.left) {  // the span's left end is closed in this row
      x = SkipClosed(span.left + 1, span.right, y);
      if (x > span.right) return;
      left = x;
    } else {
      if (left < span.left) Push(y, left, span.left - 1, -span.dy);  // leaks back, left
      x = span.left + 1;
    }
    do {
      while (x < kGraphicsWidth && Open(x, y)) Set(x++, y);
      Push(y, left, x - 1, span.dy);
      if (x > span.right + 1) Push(y, span.right + 1, x - 1, -span.dy);  // leaks back, right
      x = SkipClosed(x + 1, span.right, y);
      left = x;
    } while (x <= span.right);
  }

  // The first open pixel of row y from x on, or one past right.
  int SkipClosed(int x, int right, int y) const {
    while (x <= right && !Open(x, y)) ++x;
    return x;
  }

  std::uint8_t* pixels_;
  std::uint8_t fill_;
  std::uint8_t border_;
  std::vector<Span> spans_;
};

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

// Eight pixels side by side, leftmost in the lowest byte.
using PixelOctet = std::uint64_t;

// A plane byte spread over a pixel octet: byte k takes bit 7 - k (leftmost pixel highest).
constexpr std::array<PixelOctet, 256> kPlaneSpread = [] {
  std::array<PixelOctet, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned k = 0; k < 8; ++k)
      table[byte] |= static_cast<PixelOctet>(byte >> (7 - k) & 1) << (8 * k);
  }
  return table;
}();

// The inverse for one plane: bit 0 of each byte of the octet, byte k into bit 7 - k. The
// multiplication moves every bit to its place without two of them meeting.
constexpr std::uint8_t PlaneByte(PixelOctet octet, unsigned plane) {
  const PixelOctet bits = octet >> plane & 0x0101010101010101u;
  return static_cast<std::uint8_t>(bits * 0x8040201008040201u >> 56);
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
  ScanlineFill(model_.pixels, static_cast<std::uint8_t>(fill), static_cast<std::uint8_t>(edge))
      .From(static_cast<int>(seed->x), static_cast<int>(seed->y));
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
  std::vector<std::uint8_t> planes(4 * plane_bytes);  // one row, plane after plane
  std::size_t at = 4;
  for (int y = rect->top; y < rect->top + rect->height; ++y) {
    const std::uint8_t* row = &model_.pixels[static_cast<std::size_t>(y * kGraphicsWidth)];
    for (std::size_t byte = 0; byte < plane_bytes; ++byte) {
      const int first = static_cast<int>(byte) * 8;
      PixelOctet octet = 0;
      for (int k = 0; k < 8 && first + k < rect->width; ++k) {
        octet |= static_cast<PixelOctet>(row[rect->left + first + k]) << (8 * k);
      }
      for (unsigned plane = 0; plane < 4; ++plane) {
        planes[plane * plane_bytes + byte] = PlaneByte(octet, plane);
      }
    }
    for (std::uint8_t byte : planes) SetImageByte(buffer, at++, byte);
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
  std::vector<std::uint8_t> planes(4 * plane_bytes);
  std::size_t at = 4;
  for (int row = 0; row < height; ++row) {
    for (std::uint8_t& byte : planes) byte = ImageByte(buffer, at++);
    std::uint8_t* pixels =
        &model_.pixels[static_cast<std::size_t>((corner->y + row) * kGraphicsWidth + corner->x)];
    for (std::size_t byte = 0; byte < plane_bytes; ++byte) {
      PixelOctet octet = 0;
      for (unsigned plane = 0; plane < 4; ++plane) {
        octet |= kPlaneSpread[planes[plane * plane_bytes + byte]] << plane;
      }
      const int first = static_cast<int>(byte) * 8;
      for (int k = 0; k < 8 && first + k < width; ++k) {
        pixels[first + k] = static_cast<std::uint8_t>(octet >> (8 * k));
      }
    }
  }
  ++model_.revision;
  return 0;
}

}  // namespace console
