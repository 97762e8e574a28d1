// The projection screen: a framed panel on a tripod with its shadow, drawn from a table of
// shapes placed relative to the frame's edges.

#include <array>

#include "startup/intro.h"
#include "startup/intro_steps.h"

namespace startup {
namespace {

// A coordinate as an offset from one of the frame's reference lines: left L, top T, right
// R = L + width, bottom B = T + height, middle M = L + width / 2 (not always whole).
enum class Edge { Left, Top, Right, Bottom, Middle };
struct Coord {
  Edge edge;
  double offset;
};
struct Point {
  Coord x, y;
};
constexpr Coord L(double offset) {
  return {Edge::Left, offset};
}
constexpr Coord T(double offset) {
  return {Edge::Top, offset};
}
constexpr Coord R(double offset) {
  return {Edge::Right, offset};
}
constexpr Coord B(double offset) {
  return {Edge::Bottom, offset};
}
constexpr Coord M(double offset) {
  return {Edge::Middle, offset};
}

// Colours: the frame and inside come from BCOL and PCOL, the rest are fixed attributes.
enum class Ink { Frame, Inside, Shadow, Grey, White };

enum class Kind { Arc, Line, FilledBox, Fill };
struct Shape {
  Kind kind;
  Point a;  // arc centre, line or box start, fill seed
  Point b;  // line or box end
  Ink ink;
  Ink border = Ink::Frame;  // fills only
  double start = 0, end = 0;
  double radius = kCornerRadius;
};

constexpr Shape Arc(Point centre, double start, double end, Ink ink,
                    double radius = kCornerRadius) {
  return {Kind::Arc, centre, centre, ink, ink, start, end, radius};
}
constexpr Shape Line(Point from, Point to, Ink ink) {
  return {Kind::Line, from, to, ink, ink};
}
constexpr Shape Box(Point from, Point to, Ink ink) {
  return {Kind::FilledBox, from, to, ink, ink};
}
constexpr Shape Fill(Point seed, Ink ink, Ink border) {
  return {Kind::Fill, seed, seed, ink, border};
}
constexpr Shape Fill(Point seed, Ink ink) {
  return Fill(seed, ink, ink);
}

constexpr Ink F = Ink::Frame;
constexpr Ink S = Ink::Shadow;
constexpr Ink G = Ink::Grey;
constexpr Ink W = Ink::White;
constexpr double kA90 = kAngle90;
constexpr double kA180 = kAngle180;
constexpr double kA270 = kAngle270;

constexpr auto kProjectionScreen = std::to_array<Shape>({
    // The frame, two pixels thick at the corners and sides.
    Arc({L(24), T(18)}, kA90, kA180, F),
    Arc({L(25), T(18)}, kA90, kA180, F),
    Arc({R(-25), T(18)}, 0, kA90, F),
    Arc({R(-24), T(18)}, 0, kA90, F),
    Arc({L(24), B(-18)}, kA180, kA270, F),
    Arc({L(25), B(-18)}, kA180, kA270, F),
    Arc({R(-25), B(-18)}, kA270, 0, F),
    Arc({R(-24), B(-18)}, kA270, 0, F),
    Line({L(0), T(19)}, {L(0), B(-19)}, F),
    Line({L(1), T(19)}, {L(1), B(-19)}, F),
    Line({R(0), T(19)}, {R(0), B(-19)}, F),
    Line({R(-1), T(19)}, {R(-1), B(-19)}, F),
    Line({L(19), T(0)}, {R(-19), T(0)}, F),
    Line({L(19), B(0)}, {R(-19), B(0)}, F),
    Fill({M(0), B(-2)}, Ink::Inside, F),

    // Its shadow, cast 25 pixels left and 19 down.
    Arc({L(-1), T(37)}, kA90, kA180, S),
    Arc({L(-1), B(1)}, kA180, kA270, S),
    Arc({L(23), B(-17)}, kA180, kA270, S),
    Arc({R(-49), B(1)}, kA270, 0, S),
    Line({L(-25), T(38)}, {L(-25), B(0)}, S),
    Line({L(-1), T(19)}, {L(-1), B(-18)}, S),
    Line({L(0), B(19)}, {R(-50), B(19)}, S),
    Line({L(18), B(1)}, {R(-25), B(1)}, S),
    Fill({L(-2), T(24)}, S),
    Fill({R(-27), B(2)}, S),
    Fill({L(2), B(18)}, S),

    // The shadow of the stand: pole, left leg, right leg.
    Box({M(-28), B(19)}, {M(-21), B(80)}, S),
    Line({M(-21), B(80)}, {M(3), B(90)}, S),
    Line({M(-28), B(80)}, {M(-3), B(90)}, S),
    Line({M(-3), B(90)}, {M(3), B(90)}, S),
    Fill({M(-19), B(83)}, S),
    Line({M(-28), B(29)}, {M(-66), B(80)}, S),
    Line({M(-28), B(36)}, {M(-60), B(80)}, S),
    Line({M(-60), B(80)}, {M(-54), B(90)}, S),
    Line({M(-66), B(80)}, {M(-60), B(90)}, S),
    Line({M(-60), B(90)}, {M(-54), B(90)}, S),
    Fill({M(-39), B(50)}, S),
    Line({M(-21), B(29)}, {M(12), B(80)}, S),
    Line({M(-21), B(36)}, {M(6), B(80)}, S),
    Line({M(6), B(80)}, {M(54), B(90)}, S),
    Line({M(12), B(80)}, {M(60), B(90)}, S),
    Line({M(54), B(90)}, {M(60), B(90)}, S),
    Line({M(9), B(80)}, {M(57), B(90)}, S),
    Fill({M(-10), B(50)}, S),

    // The handle on top.
    Box({M(-3), T(-12)}, {M(3), T(-1)}, G),
    Line({M(1), T(-12)}, {M(1), T(-1)}, W),
    Arc({M(0), T(-1)}, 0, kA180, W, 7),

    // The pole.
    Box({M(-3), B(1)}, {M(3), B(90)}, G),
    Line({M(1), B(1)}, {M(1), B(90)}, W),

    // The left leg.
    Line({M(-3), B(10)}, {M(-60), B(90)}, G),
    Line({M(-3), B(17)}, {M(-54), B(90)}, G),
    Line({M(-60), B(90)}, {M(-54), B(90)}, G),
    Fill({M(-10), B(25)}, G),
    Line({M(-3), B(14)}, {M(-56), B(90)}, W),

    // The right leg.
    Line({M(3), B(10)}, {M(60), B(90)}, G),
    Line({M(3), B(17)}, {M(54), B(90)}, G),
    Line({M(60), B(90)}, {M(54), B(90)}, G),
    Fill({M(10), B(25)}, G),
    Line({M(3), B(13)}, {M(58), B(90)}, W),
});

class ProjectionFrame {
 public:
  explicit ProjectionFrame(const IntroShared& intro) : intro_(intro) {}

  void Draw(console::Console& console, const Shape& shape) const {
    const double ax = At(shape.a.x), ay = At(shape.a.y);
    switch (shape.kind) {
      case Kind::Arc:
        console.DrawCircle(ax, ay, shape.radius, Colour(shape.ink), shape.start, shape.end);
        break;
      case Kind::Line:
        console.DrawLine(ax, ay, At(shape.b.x), At(shape.b.y), Colour(shape.ink));
        break;
      case Kind::FilledBox:
        console.DrawLine(ax, ay, At(shape.b.x), At(shape.b.y), Colour(shape.ink),
                         console::LineShape::FilledBox);
        break;
      case Kind::Fill:
        console.FloodFill(ax, ay, Colour(shape.ink), Colour(shape.border));
        break;
    }
  }

 private:
  double At(Coord c) const { return Reference(c.edge) + c.offset; }

  double Reference(Edge edge) const {
    switch (edge) {
      case Edge::Left:
        return intro_.BLEFT;
      case Edge::Top:
        return intro_.BTOP;
      case Edge::Right:
        return intro_.BLEFT + intro_.BLEN;
      case Edge::Bottom:
        return intro_.BTOP + intro_.BHGHT;
      case Edge::Middle:
        return intro_.BLEFT + intro_.BLEN / 2.0;
    }
    return 0;
  }

  int Colour(Ink ink) const {
    switch (ink) {
      case Ink::Frame:
        return intro_.BCOL;
      case Ink::Inside:
        return intro_.PCOL;
      case Ink::Shadow:
        return 5;
      case Ink::Grey:
        return 7;
      case Ink::White:
        return 15;
    }
    return 0;
  }

  const IntroShared& intro_;
};

}  // namespace

void SETPROJ(console::Console&, IntroShared& intro) {
  intro.BLEFT = 80;
  intro.BTOP = 19;
  intro.BLEN = 475;
  intro.BHGHT = 237;
  intro.BCOL = 9;
  intro.PCOL = 1;
}

void PROJSCRN(console::Console& console, IntroShared& intro) {
  // Just inside the frame's top-left corner, in the 8 x 14 character cells of mode 9.
  intro.TXTCOL = static_cast<int>(RoundHalfEven(intro.BLEFT / 8.0 + 3));
  intro.TXTROW = static_cast<int>(RoundHalfEven(intro.BTOP / 14.0 + 2));
  if (!intro.EgaColour) return;
  const ProjectionFrame frame(intro);
  for (const Shape& shape : kProjectionScreen) frame.Draw(console, shape);
}

void CLRPROJ(console::Console& console, IntroShared& intro) {
  if (!intro.EgaColour) {
    console.ClearScreen();
    return;
  }
  const int left = intro.BLEFT, top = intro.BTOP, width = intro.BLEN, height = intro.BHGHT;
  console.DrawLine(left + 10, top + 9, left + width - 9, top + height - 5, intro.PCOL,
                   console::LineShape::FilledBox);
  console.FloodFill(left + width / 2.0, top + height - 2, intro.PCOL, intro.BCOL);
  console.FloodFill(left + 2, top + height / 2.0, intro.PCOL, intro.BCOL);
}

}  // namespace startup
