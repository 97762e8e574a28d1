#include "output/plot_drawing.h"

#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace output {

namespace {

// The plot box as fractions of the page, from the bottom-left corner as PLplot counts them;
// the bottom keeps room for the x label and the legend under it.
constexpr double kBoxLeft = 0.11;
constexpr double kBoxRightOneAxis = 0.95;
constexpr double kBoxRightTwoAxes = 0.89;
constexpr double kBoxBottom = 0.22;
constexpr double kBoxTop = 0.90;
// Share of the data range left blank above and below the curves.
constexpr double kValueMargin = 0.05;
constexpr int kLegendColumns = 4;

// Colour-blind-safe qualitative colours (Okabe and Ito's palette, then two greys).
constexpr std::array<std::array<std::uint8_t, 3>, kPlotCurveColours> kCurveColours = {{
    {0, 114, 178},
    {213, 94, 0},
    {0, 158, 115},
    {204, 121, 167},
    {230, 159, 0},
    {86, 180, 233},
    {120, 120, 120},
    {240, 228, 66},
}};
constexpr PLINT kBackgroundColour = 0;
constexpr PLINT kInkColour = 1;
constexpr PLINT kGridColour = 2;
constexpr PLINT kFirstCurveColour = 3;

struct Range {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    if (!std::isfinite(v)) return;
    min = std::min(min, v);
    max = std::max(max, v);
  }
  bool Empty() const { return min > max; }
};

// The narrowest range an axis shows, as a share of its largest value: the axis labels carry
// four significant digits, so over a narrower range (two years' energy 0.03 % apart) every
// label would read the same. Values that close are drawn as the near level line they are.
constexpr double kNarrowestLabelledShare = 0.01;

// A range of one value still needs a width; so does a range of values (drawn with a margin;
// x has none and is shown as it is) too narrow for the axis labels.
Range Widened(Range range, double margin_share) {
  if (range.Empty()) return Range{0, 1};
  const double span = range.max - range.min;
  const double scale = std::max(std::abs(range.min), std::abs(range.max));
  if (span <= scale * 1e-9) {
    const double half = scale > 0 ? scale * 0.1 : 1.0;
    return Range{range.min - half, range.max + half};
  }
  if (margin_share > 0 && span < scale * kNarrowestLabelledShare) {  // values, not x
    const double middle = (range.min + range.max) / 2, half = scale * kNarrowestLabelledShare / 2;
    return Range{middle - half, middle + half};
  }
  return Range{range.min - span * margin_share, range.max + span * margin_share};
}

struct Ranges {
  Range x, y, y2;
};

Ranges DataRanges(const PlotSpec& spec) {
  Ranges ranges;
  for (const PlotCurve& curve : spec.curves) {
    const std::size_t count = std::min(curve.x.size(), curve.y.size());
    for (std::size_t i = 0; i < count; ++i) {
      if (!std::isfinite(curve.x[i]) || !std::isfinite(curve.y[i])) continue;
      ranges.x.Add(curve.x[i]);
      (curve.right_axis ? ranges.y2 : ranges.y).Add(curve.y[i]);
    }
  }
  return ranges;
}

bool HasRightAxis(const PlotSpec& spec) {
  return !spec.y2_label.empty();
}

// PLplot reads '#' as the start of an escape sequence.
std::string PlotText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    escaped += c;
    if (c == '#') escaped += '#';
  }
  return escaped;
}

// Messages of PLplot's recoverable errors during one drawing.
std::string* g_plot_abort_messages = nullptr;
void CollectAbort(PLCHAR_VECTOR message) {
  if (g_plot_abort_messages != nullptr) {
    if (!g_plot_abort_messages->empty()) *g_plot_abort_messages += "; ";
    *g_plot_abort_messages += message;
  }
}

void SetColours() {
  plscmap0n(kFirstCurveColour + kPlotCurveColours);
  plscol0(kBackgroundColour, 255, 255, 255);
  plscol0(kInkColour, 0, 0, 0);
  plscol0(kGridColour, 210, 210, 210);
  for (int i = 0; i < kPlotCurveColours; ++i) {
    const auto& rgb = kCurveColours[static_cast<std::size_t>(i)];
    plscol0(kFirstCurveColour + i, rgb[0], rgb[1], rgb[2]);
  }
}

// A curve is drawn as runs of finite points.
void DrawCurve(const PlotCurve& curve) {
  std::vector<PLFLT> xs, ys;
  auto flush = [&] {
    if (xs.size() == 1) {
      plstring(1, xs.data(), ys.data(), "•");
    } else if (xs.size() > 1) {
      plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    }
    xs.clear();
    ys.clear();
  };
  for (std::size_t i = 0; i < curve.x.size(); ++i) {
    if (std::isfinite(curve.x[i]) && std::isfinite(curve.y[i])) {
      xs.push_back(curve.x[i]);
      ys.push_back(curve.y[i]);
    } else {
      flush();
    }
  }
  flush();
}

void DrawCurves(const PlotSpec& spec, bool right_axis) {
  for (std::size_t i = 0; i < spec.curves.size(); ++i) {
    if (spec.curves[i].right_axis != right_axis) continue;
    plcol0(kFirstCurveColour + static_cast<PLINT>(i % kPlotCurveColours));
    plwidth(2.0);
    DrawCurve(spec.curves[i]);
  }
  plwidth(1.0);
  plcol0(kInkColour);
}

void DrawLegend(const PlotSpec& spec) {
  const int count = static_cast<int>(spec.curves.size());
  std::vector<PLINT> options(count, PL_LEGEND_LINE), colours(count), styles(count, 1);
  std::vector<PLINT> ink(count, kInkColour);
  std::vector<PLFLT> widths(count, 2.0);
  std::vector<std::string> texts(count);
  std::vector<const char*> text_pointers(count);
  for (int i = 0; i < count; ++i) {
    colours[i] = kFirstCurveColour + (i % kPlotCurveColours);
    texts[i] = PlotText(spec.curves[i].label + (spec.curves[i].right_axis ? " (right)" : ""));
    text_pointers[i] = texts[i].c_str();
  }
  const int columns = std::min(count, kLegendColumns);
  const int rows = (count + columns - 1) / columns;
  PLFLT width = 0, height = 0;
  pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_ROW_MAJOR,
           PL_POSITION_BOTTOM | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.0, 0.15, 0.06,
           kBackgroundColour, kInkColour, 1, rows, columns, count, options.data(), 1.0, 0.8, 2.0,
           0.0, ink.data(), text_pointers.data(), nullptr, nullptr, nullptr, nullptr,
           colours.data(), styles.data(), widths.data(), nullptr, nullptr, nullptr, nullptr);
}

// The x axis's tick interval: 0 lets the plotting library choose, which over a few years
// would put ticks between them (2020.2 ...) that its labels round to the same year.
double XTick(const PlotSpec& spec, const PlotFrame& frame) {
  constexpr double kMostWholeTicks = 10.0;
  return spec.whole_x && frame.x_max - frame.x_min <= kMostWholeTicks ? 1.0 : 0.0;
}

// The plot box, grid and curves over the whole page, without any text: for symbols, whose
// cells are too coarse for the plot's letters; the caller writes the text as text.
void DrawWithoutText(const PlotSpec& spec) {
  const Ranges data = DataRanges(spec);
  const PlotFrame frame = FrameOf(spec);
  pladv(0);
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(frame.x_min, frame.x_max, frame.y_min, frame.y_max);
  const double x_tick = XTick(spec, frame);
  const int x_subticks = x_tick > 0.0 ? 1 : 0;  // none between whole numbers
  plcol0(kGridColour);
  plbox("g", x_tick, x_subticks, "g", 0.0, 0);
  plcol0(kInkColour);
  plbox("bcst", x_tick, x_subticks, "bcst", 0.0, 0);
  if (HasRightAxis(spec)) {
    plwind(frame.x_min, frame.x_max, frame.y2_min, frame.y2_max);
    if (!data.y2.Empty()) DrawCurves(spec, true);
    plwind(frame.x_min, frame.x_max, frame.y_min, frame.y_max);
  }
  DrawCurves(spec, false);
}

// Grid first, so that the curves lie over it.
void Draw(const PlotSpec& spec) {
  const Ranges data = DataRanges(spec);
  const PlotFrame frame = FrameOf(spec);
  const bool two_axes = HasRightAxis(spec);
  pladv(0);
  plvpor(kBoxLeft, two_axes ? kBoxRightTwoAxes : kBoxRightOneAxis, kBoxBottom, kBoxTop);
  plschr(0.0, 0.9 * spec.text_scale);
  plwind(frame.x_min, frame.x_max, frame.y_min, frame.y_max);
  const double x_tick = XTick(spec, frame);
  const int x_subticks = x_tick > 0.0 ? 1 : 0;  // none between whole numbers
  plcol0(kGridColour);
  plbox("g", x_tick, x_subticks, "g", 0.0, 0);
  plcol0(kInkColour);
  plbox("bcnst", x_tick, x_subticks, two_axes ? "bnstv" : "bcnstv", 0.0, 0);
  plmtex("b", 3.0, 0.5, 0.5, PlotText(spec.x_label).c_str());
  plmtex("l", 5.0, 0.5, 0.5, PlotText(spec.y_label).c_str());
  if (two_axes) {
    plwind(frame.x_min, frame.x_max, frame.y2_min, frame.y2_max);
    plbox("", 0.0, 0, "cmstv", 0.0, 0);
    plmtex("r", 5.0, 0.5, 0.5, PlotText(spec.y2_label).c_str());
    if (!data.y2.Empty()) DrawCurves(spec, true);
    plwind(frame.x_min, frame.x_max, frame.y_min, frame.y_max);
  }
  DrawCurves(spec, false);
  plschr(0.0, 1.1);  // the title is long: it keeps its size
  plmtex("t", 2.0, 0.5, 0.5, PlotText(spec.title).c_str());
  plschr(0.0, 0.9 * spec.text_scale);
  DrawLegend(spec);
}

// One PLplot drawing on `device`: into the stream `file`, which PLplot closes at its end, or
// (for "memcairo") into the RGBA buffer `memory`.
std::string Render(const PlotSpec& spec, const char* device, std::FILE* file, unsigned char* memory,
                   bool with_text = true) {
  std::string messages;
  g_plot_abort_messages = &messages;
  plsabort(CollectAbort);
  plsdev(device);
  if (memory != nullptr) {
    plsmema(spec.width_px, spec.height_px, memory);
  } else {
    plsfile(file);
  }
  plspage(0.0, 0.0, spec.width_px, spec.height_px, 0, 0);
  SetColours();
  plinit();
  if (with_text) {
    Draw(spec);
  } else {
    DrawWithoutText(spec);
  }
  plend();
  plsabort(nullptr);
  g_plot_abort_messages = nullptr;
  return messages.empty() ? "" : "the plotting library reports: " + messages;
}

}  // namespace

PlotFrame FrameOf(const PlotSpec& spec) {
  const Ranges data = DataRanges(spec);
  const Range x = Widened(data.x, 0.0), y = Widened(data.y, kValueMargin),
              y2 = Widened(data.y2, kValueMargin);
  const double right = HasRightAxis(spec) ? kBoxRightTwoAxes : kBoxRightOneAxis;
  return PlotFrame{.left_px = kBoxLeft * spec.width_px,
                   .right_px = right * spec.width_px,
                   .top_px = (1.0 - kBoxTop) * spec.height_px,
                   .bottom_px = (1.0 - kBoxBottom) * spec.height_px,
                   .x_min = x.min,
                   .x_max = x.max,
                   .y_min = y.min,
                   .y_max = y.max,
                   .y2_min = y2.min,
                   .y2_max = y2.max};
}

std::array<std::uint8_t, 3> CurveColour(int index) {
  return kCurveColours[static_cast<std::size_t>(index % kPlotCurveColours)];
}

std::string DrawPlotFile(const PlotSpec& spec, PlotTarget target, std::string* bytes) {
  const char* device = target == PlotTarget::kPng   ? "pngcairo"
                       : target == PlotTarget::kSvg ? "svg"
                                                    : "pdfcairo";
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  if (file == nullptr) return "not enough memory to draw the plot";
  std::string error = Render(spec, device, file, nullptr);
  if (buffer != nullptr) bytes->assign(buffer, size);
  std::free(buffer);
  return error;
}

std::string DrawPlotPixels(const PlotSpec& spec, std::vector<unsigned char>* rgba, bool with_text) {
  rgba->assign(static_cast<std::size_t>(spec.width_px) * spec.height_px * 4, 255);
  return Render(spec, "memcairo", nullptr, rgba->data(), with_text);
}

}  // namespace output
