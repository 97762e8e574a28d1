#pragma once
// Line plots of computed values (a swept cell against results, energy against flow): drawn by
// PLplot into a PNG, SVG or PDF file, or shown on the terminal: as pixels where it shows them,
// else as chafa's symbols with the plot's text as text around them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace output {

struct PlotCurve {
  std::string label;
  std::vector<double> x, y;  // same length; a point that is not finite breaks the line
  bool right_axis = false;
};

struct PlotSpec {
  std::string title, x_label, y_label, y2_label;  // y2_label empty: one axis
  std::vector<PlotCurve> curves;
  int width_px = 960;  // raster size (PNG and the terminal); SVG and PDF keep the proportions
  int height_px = 720;
  double text_scale = 1.0;  // of the axes' and the legend's text
  bool whole_x = false;     // x counts whole things (years): its ticks fall on whole numbers
};

// Writes the plot to `path` (.png, .svg or .pdf by extension), or shows it on the terminal for
// "-". Returns an error message naming the problem, empty on success.
std::string WritePlot(const PlotSpec& spec, const std::string& path);

// The plot as an SVG document in memory (for a page that carries its pictures); empty, with
// the problem in `error`, when it cannot be drawn.
std::string PlotSvg(const PlotSpec& spec, std::string& error);

// Whether `path` names a plot WritePlot can write (by its extension, or "-"): empty when it
// does, else the message WritePlot would give.
std::string CheckPlotPath(const std::string& path);

// Where a raster plot puts its data: the plot box in pixels (from the top-left corner) and the
// ranges of its axes. For tests and for anyone who marks points on the picture.
struct PlotFrame {
  double left_px = 0, right_px = 0, top_px = 0, bottom_px = 0;
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1, y2_min = 0, y2_max = 1;
};
PlotFrame FrameOf(const PlotSpec& spec);

inline constexpr int kPlotCurveColours = 8;
// The colour of curve `index` (they repeat after kPlotCurveColours).
std::array<std::uint8_t, 3> CurveColour(int index);

}  // namespace output
