#include "output/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/file_bytes.h"
#include "console/testing/png_picture.h"
#include "console/testing/temp_dir.h"
#include "output/plot_check.h"
#include "output/plot_thinning.h"

namespace output {

namespace {

using console::test_support::ReadBytes;
using console::test_support::TempDir;

using Rgba = console::test_support::RgbaPicture;
using console::test_support::ReadPng;

// Whether a pixel of curve `index`'s colour lies within `radius` of (x, y).
bool CurveNear(const Rgba& picture, double x_px, double y_px, int index, int radius = 3) {
  const auto rgb = CurveColour(index);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int x = static_cast<int>(std::lround(x_px)) + dx;
      const int y = static_cast<int>(std::lround(y_px)) + dy;
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const unsigned char* p = picture.At(x, y);
      if (std::abs(p[0] - rgb[0]) < 40 && std::abs(p[1] - rgb[1]) < 40 &&
          std::abs(p[2] - rgb[2]) < 40) {
        return true;
      }
    }
  }
  return false;
}

// The text of each <text> element as a reader of the SVG sees it: tags dropped, character
// references and the predefined entities decoded (ASCII is all the tests need).
std::vector<std::string> SvgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at)) {
    const std::size_t end = svg.find("</text>", at);
    if (end == std::string::npos) break;
    std::string text;
    bool in_tag = false;
    for (std::size_t i = svg.find('>', at) + 1; i < end; ++i) {
      if (svg[i] == '<' || svg[i] == '>') {
        in_tag = svg[i] == '<';
      } else if (!in_tag && svg[i] == '&') {
        const std::size_t semicolon = svg.find(';', i);
        const std::string entity = svg.substr(i + 1, semicolon - i - 1);
        if (entity.starts_with("#x")) {
          text += static_cast<char>(std::stoi(entity.substr(2), nullptr, 16));
        } else if (entity.starts_with("#")) {
          text += static_cast<char>(std::stoi(entity.substr(1)));
        } else {
          text += entity == "amp" ? '&' : entity == "lt" ? '<' : entity == "gt" ? '>' : '?';
        }
        i = semicolon;
      } else if (!in_tag) {
        text += svg[i];
      }
    }
    texts.push_back(text);
    at = end;
  }
  return texts;
}

struct Pixel {
  double x, y;
};
Pixel PixelOf(const PlotFrame& frame, double x, double y, bool right_axis = false) {
  const double low = right_axis ? frame.y2_min : frame.y_min;
  const double high = right_axis ? frame.y2_max : frame.y_max;
  return Pixel{frame.left_px + (x - frame.x_min) / (frame.x_max - frame.x_min) *
                                   (frame.right_px - frame.left_px),
               frame.bottom_px - (y - low) / (high - low) * (frame.bottom_px - frame.top_px)};
}

PlotSpec TwoLines() {
  PlotSpec spec{.title = "Power # against flow",
                .x_label = "13 FLOW (gpm)",
                .y_label = "40 POWER (kW)",
                .y2_label = "",
                .curves = {}};
  PlotCurve rising{.label = "rising", .x = {}, .y = {}};
  PlotCurve falling{.label = "falling <&>", .x = {}, .y = {}};
  for (int i = 0; i <= 20; ++i) {
    rising.x.push_back(i * 50.0);
    rising.y.push_back(i * i * 2.0);
    falling.x.push_back(i * 50.0);
    falling.y.push_back(800.0 - i * 30.0);
  }
  spec.curves = {rising, falling};
  return spec;
}

TEST(Plot, PngCurvesPassThroughTheirValues) {
  const TempDir dir("plot-test");
  const PlotSpec spec = TwoLines();
  ASSERT_EQ(WritePlot(spec, (dir.Path() / "p.png").string()), "");
  const Rgba picture = ReadPng(dir.Path() / "p.png");
  ASSERT_EQ(picture.width, spec.width_px);
  ASSERT_EQ(picture.height, spec.height_px);
  const PlotFrame frame = FrameOf(spec);
  for (std::size_t c = 0; c < spec.curves.size(); ++c) {
    for (std::size_t i = 1; i < spec.curves[c].x.size(); i += 3) {
      const Pixel at = PixelOf(frame, spec.curves[c].x[i], spec.curves[c].y[i]);
      EXPECT_TRUE(CurveNear(picture, at.x, at.y, static_cast<int>(c)))
          << "curve " << c << " point " << i;
    }
  }
  // Where neither curve goes: above the rising one at the start, below the falling at the end.
  const Pixel empty_top_left = PixelOf(frame, 100, 400);
  const Pixel empty_bottom_right = PixelOf(frame, 900, 100);
  for (int c = 0; c < 2; ++c) {
    EXPECT_FALSE(CurveNear(picture, empty_top_left.x, empty_top_left.y, c));
    EXPECT_FALSE(CurveNear(picture, empty_bottom_right.x, empty_bottom_right.y, c));
  }
}

TEST(Plot, RightAxisCurveFollowsItsOwnScaleAndGapsBreakTheLine) {
  const TempDir dir("plot-test");
  PlotSpec spec{.title = "t", .x_label = "x", .y_label = "left", .y2_label = "right", .curves = {}};
  spec.curves.push_back(PlotCurve{.label = "small", .x = {0, 10}, .y = {0, 1}});
  spec.curves.push_back(PlotCurve{.label = "large",
                                  .x = {0, 2, 4, 5, 6, 8, 10},
                                  .y = {1000, 1000, 1000, NAN, 1000, 1000, 3000},
                                  .right_axis = true});
  ASSERT_EQ(WritePlot(spec, (dir.Path() / "p.png").string()), "");
  const Rgba picture = ReadPng(dir.Path() / "p.png");
  const PlotFrame frame = FrameOf(spec);
  const Pixel level = PixelOf(frame, 3, 1000, true);
  EXPECT_TRUE(CurveNear(picture, level.x, level.y, 1));
  const Pixel gap = PixelOf(frame, 5, 1000, true);
  EXPECT_FALSE(CurveNear(picture, gap.x, gap.y, 1, 1));
  const Pixel left = PixelOf(frame, 5, 0.5);
  EXPECT_TRUE(CurveNear(picture, left.x, left.y, 0));
}

TEST(Plot, SvgHoldsTitleAxisLabelsAndLegend) {
  const TempDir dir("plot-test");
  ASSERT_EQ(WritePlot(TwoLines(), (dir.Path() / "p.svg").string()), "");
  const std::string svg = ReadBytes(dir.Path() / "p.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  const std::vector<std::string> texts = SvgTexts(svg);
  for (const char* text :
       {"Power # against flow", "13 FLOW (gpm)", "40 POWER (kW)", "rising", "falling <&>"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  }
}

TEST(Plot, AWholeNumberAxisIsLabelledOnceAtEachWholeNumber) {
  // Two and five years: the library's own ticks would fall between them, labelled as years.
  for (const std::vector<double>& years :
       {std::vector<double>{2020, 2021}, std::vector<double>{2018, 2019, 2020, 2021, 2022, 2023}}) {
    PlotSpec spec{
        .title = "t", .x_label = "year", .y_label = "energy", .y2_label = "", .curves = {}};
    spec.curves.push_back(PlotCurve{.label = "energy", .x = years, .y = {}});
    spec.curves[0].y.assign(years.size(), 1.0);
    spec.curves[0].y[0] = 2.0;
    spec.whole_x = true;
    std::string error;
    const std::vector<std::string> texts = SvgTexts(PlotSvg(spec, error));
    ASSERT_EQ(error, "");
    for (const double year : years) {
      const std::string label = std::to_string(static_cast<int>(year));
      EXPECT_EQ(std::count(texts.begin(), texts.end(), label), 1) << label;
    }
  }
}

TEST(Plot, ValuesVeryCloseTogetherStillGetDistinctAxisLabels) {
  // Two years' energy 0.03 % apart (and a single value) on axes of four significant digits.
  for (const std::vector<double>& values :
       {std::vector<double>{14516.2, 14519.8}, std::vector<double>{0.731, 0.7312},
        std::vector<double>{250.0, 250.0}}) {
    PlotSpec spec{.title = "t", .x_label = "x", .y_label = "y", .y2_label = "", .curves = {}};
    spec.curves.push_back(PlotCurve{.label = "c", .x = {0, 1}, .y = values});
    std::string error;
    std::vector<std::string> texts = SvgTexts(PlotSvg(spec, error));
    ASSERT_EQ(error, "");
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end())
        << values[0] << ": a label repeats";
  }
}

TEST(Plot, PdfIsWritten) {
  const TempDir dir("plot-test");
  ASSERT_EQ(WritePlot(TwoLines(), (dir.Path() / "p.PDF").string()), "");
  EXPECT_EQ(ReadBytes(dir.Path() / "p.PDF").substr(0, 5), "%PDF-");
}

TEST(Plot, BadPlotsAreRefusedAndLeaveAnEarlierFile) {
  const TempDir dir("plot-test");
  const std::string kept = (dir.Path() / "kept.png").string();
  ASSERT_EQ(WritePlot(TwoLines(), kept), "");
  const std::string before = ReadBytes(kept);

  PlotSpec no_curves = TwoLines();
  no_curves.curves.clear();
  PlotSpec uneven = TwoLines();
  uneven.curves[1].y.pop_back();
  PlotSpec not_finite = TwoLines();
  for (PlotCurve& curve : not_finite.curves) curve.y.assign(curve.y.size(), INFINITY);
  PlotSpec unlabelled_right = TwoLines();
  unlabelled_right.curves[0].right_axis = true;

  struct Case {
    PlotSpec spec;
    std::string path;
    std::string says;
  } cases[] = {
      {TwoLines(), (dir.Path() / "p.gif").string(), "p.gif"},
      {TwoLines(), (dir.Path() / "p").string(), ".png, .svg or .pdf"},
      {no_curves, kept, "no curves"},
      {uneven, kept, "falling"},
      {not_finite, kept, "finite"},
      {unlabelled_right, kept, "rising"},
      {TwoLines(), (dir.Path() / "none" / "p.png").string(), "none/p.png"},
  };
  for (const Case& c : cases) {
    const std::string error = WritePlot(c.spec, c.path);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
  }
  EXPECT_EQ(ReadBytes(kept), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A curve that wobbles at every step over [0, 1000]: at a million points, far more than the
// picture has columns.
PlotSpec Wobbling(int points) {
  PlotSpec spec{.title = "t", .x_label = "x", .y_label = "y", .y2_label = "", .curves = {}};
  PlotCurve curve{.label = "wobbling", .x = {}, .y = {}};
  for (int i = 0; i < points; ++i) {
    const double x = 1000.0 * i / (points - 1);
    curve.x.push_back(x);
    curve.y.push_back(100 * std::sin(x / 50) + 20 * std::sin(x * 3.7) + (i % 13 == 0 ? 15 : 0));
  }
  spec.curves = {curve};
  return spec;
}

TEST(Plot, AVectorPlotOfAMillionPointsHoldsWhatThePictureShows) {
  const TempDir dir("plot-test");
  for (const char* kind : {"svg", "pdf"}) {
    SCOPED_TRACE(kind);
    const std::string small = (dir.Path() / "small.").string() + kind;
    const std::string large = (dir.Path() / "large.").string() + kind;
    ASSERT_EQ(WritePlot(Wobbling(1000), small), "");
    ASSERT_EQ(WritePlot(Wobbling(1'000'000), large), "");
    EXPECT_LE(ReadBytes(large).size(), 4 * ReadBytes(small).size());
  }
}

TEST(Plot, ThinnedCurvesDrawTheSamePicture) {
  const TempDir dir("plot-test");
  const PlotSpec spec = Wobbling(1'000'000);
  const PlotSpec thinned = ThinnedToPicture(spec);
  const PlotFrame frame = FrameOf(spec);
  EXPECT_LE(thinned.curves[0].x.size(), 4 * (frame.right_px - frame.left_px + 1));
  ASSERT_EQ(WritePlot(spec, (dir.Path() / "all.png").string()), "");
  ASSERT_EQ(WritePlot(thinned, (dir.Path() / "thinned.png").string()), "");
  const Rgba all = ReadPng(dir.Path() / "all.png");
  const Rgba few = ReadPng(dir.Path() / "thinned.png");
  ASSERT_EQ(all.rgba.size(), few.rgba.size());
  // Where a million segments overlap, the antialiased edges come out a little darker than
  // where a few do: the ink may differ in shade at an edge, but every inked pixel of either
  // picture has ink at or beside it in the other.
  auto inked = [](const Rgba& picture, int x, int y) {
    const unsigned char* p = picture.At(x, y);
    return 765 - (p[0] + p[1] + p[2]) > 192;
  };
  auto inked_beside = [&](const Rgba& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < picture.width && ny < picture.height &&
            inked(picture, nx, ny)) {
          return true;
        }
      }
    }
    return false;
  };
  int shaded = 0, moved = 0;
  for (int y = 0; y < all.height; ++y) {
    for (int x = 0; x < all.width; ++x) {
      if (inked(all, x, y) != inked(few, x, y)) ++shaded;
      if ((inked(all, x, y) && !inked_beside(few, x, y)) ||
          (inked(few, x, y) && !inked_beside(all, x, y))) {
        ++moved;
      }
    }
  }
  EXPECT_EQ(moved, 0);
  EXPECT_LT(shaded, all.width * all.height / 200);  // edge pixels only, a few in a thousand
}

TEST(PlotThinning, KeepsEachColumnsFirstLowestHighestAndLastAndTheBreaks) {
  const PlotCurve curve{
      .label = "c",
      .x = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 1.0, 1.2, 1.4, 1.6, 1.8},
      .y = {5, 9, 1, 4, 7, 3, NAN, 2, 6, 0, 8, 5, 4},
  };
  const PlotCurve kept = ThinnedCurve(curve, 0, 2, 2);
  EXPECT_EQ(kept.x, (std::vector<double>{0.0, 0.1, 0.2, 0.5, 0.6, 0.7, 1.0, 1.2, 1.4, 1.8}));
  ASSERT_EQ(kept.y.size(), 10u);
  EXPECT_TRUE(std::isnan(kept.y[4]));
  std::vector<double> finite = kept.y;
  finite.erase(finite.begin() + 4);
  EXPECT_EQ(finite, (std::vector<double>{5, 9, 1, 3, 2, 6, 0, 8, 4}));
  // At most four points a column already: the curve as it was.
  EXPECT_EQ(ThinnedCurve(curve, 0, 2, 4).x, curve.x);
}

TEST(PlotCheck, OnlyAWholeFileIsAPlot) {
  const TempDir dir("plot-test");
  std::string png, svg, pdf;
  ASSERT_EQ(WritePlot(TwoLines(), (dir.Path() / "p.png").string()), "");
  ASSERT_EQ(WritePlot(TwoLines(), (dir.Path() / "p.svg").string()), "");
  ASSERT_EQ(WritePlot(TwoLines(), (dir.Path() / "p.pdf").string()), "");
  png = ReadBytes(dir.Path() / "p.png");
  svg = ReadBytes(dir.Path() / "p.svg");
  pdf = ReadBytes(dir.Path() / "p.pdf");
  const struct {
    PlotTarget target;
    std::string bytes;
    const char* missing;  // empty: whole
  } cases[] = {
      {PlotTarget::kPng, png, ""},
      {PlotTarget::kPng, png.substr(0, 8), "no end chunk"},
      {PlotTarget::kPng, png.substr(0, 24576), "a chunk cut short"},
      {PlotTarget::kPng, png.substr(0, png.size() - 12), "no end chunk"},
      {PlotTarget::kPng, png + "junk", "bytes after the end chunk"},
      {PlotTarget::kPng, "GIF89a" + png, "no PNG signature"},
      {PlotTarget::kSvg, svg, ""},
      {PlotTarget::kSvg, svg.substr(0, svg.size() / 2), "no end of the SVG element"},
      {PlotTarget::kPdf, pdf, ""},
      {PlotTarget::kPdf, pdf.substr(0, pdf.size() - 10), "no PDF end-of-file marker"},
      {PlotTarget::kPdf, "", "nothing drawn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    EXPECT_EQ(IncompletePlot(c.target, c.bytes), c.missing);
  }
}

}  // namespace
}  // namespace output
