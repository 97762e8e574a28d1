// Presenting the screen model on a terminal: compose the frame (layout, colours, chafa for
// the graphics screen) and diff it against the last one. Counters give the cells and bytes
// sent per frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "console/screen_model.h"
#include "console/terminal/frame_differ.h"
#include "console/terminal/screen_composer.h"

namespace {

using console::ScreenModel;

void FillText(ScreenModel& model, int round) {
  model.textLines = 43;
  for (int i = 0; i < 43 * console::kColumns; ++i) {
    const int row = i / console::kColumns;
    model.text[i] = console::TextCell{
        static_cast<std::uint8_t>('A' + (i + round) % 26),
        static_cast<std::uint8_t>(((row + round) % 8) << 4 | ((row + round) % 15 + 1))};
  }
  ++model.revision;
}

// Pixels no frame has shown before: every cell goes through chafa.
void FillNovelPixels(ScreenModel& model, std::uint32_t& seed) {
  model.mode = 9;
  for (std::uint8_t& pixel : model.pixels) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    pixel = static_cast<std::uint8_t>((seed >> 8) % 4 * 4 + 1);
  }
  ++model.revision;
}

// A picture of large shapes, as the intro draws, moved and on another background each
// frame, so that every cell changes: most cells blank or two-coloured.
void FillShapes(ScreenModel& model, int round) {
  model.mode = 9;
  const std::uint8_t background = round % 2 ? 8 : 0;
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    for (int x = 0; x < console::kGraphicsWidth; ++x) {
      const int dx = x - 200 - round % 240, dy = (y - 175) * 2;
      model.pixels[y * console::kGraphicsWidth + x] = dx * dx + dy * dy < 150 * 150 ? 1
                                                      : (x / 37 + y / 23 + round) % 5 == 0
                                                          ? 14
                                                          : background;
    }
  }
  ++model.revision;
}

struct Presenter {
  console::TerminalCaps caps = console::AnsiCaps(console::ColourDepth::Indexed256, true);
  console::ScreenComposer composer{console::ColourDepth::Indexed256, console::SymbolSet::Unicode};
  console::FrameDiffer differ{caps};
  std::size_t bytes = 0;
  std::int64_t cells = 0;

  void Present(const ScreenModel& model) {
    bytes += differ.Render(composer.Compose(model, 43, 80)).size();
    cells += differ.CellsSentLastFrame();
  }
  void Report(benchmark::State& state) const {
    const double frames = static_cast<double>(state.iterations());
    state.counters["bytes/frame"] = static_cast<double>(bytes) / frames;
    state.counters["cells/frame"] = static_cast<double>(cells) / frames;
  }
};

void BM_PresentFullTextFrame(benchmark::State& state) {
  ScreenModel model;
  Presenter presenter;
  int round = 0;
  FillText(model, round);
  presenter.Present(model);
  presenter.bytes = 0;
  presenter.cells = 0;
  for (auto _ : state) {
    FillText(model, ++round);
    presenter.Present(model);
  }
  presenter.Report(state);
}
BENCHMARK(BM_PresentFullTextFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentUnchangedTextFrame(benchmark::State& state) {
  ScreenModel model;
  FillText(model, 0);
  Presenter presenter;
  presenter.Present(model);
  presenter.bytes = 0;
  presenter.cells = 0;
  for (auto _ : state) presenter.Present(model);
  presenter.Report(state);
}
BENCHMARK(BM_PresentUnchangedTextFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentNovelGraphicsFrame(benchmark::State& state) {
  ScreenModel model;
  Presenter presenter;
  std::uint32_t seed = 12345;
  for (auto _ : state) {
    state.PauseTiming();
    FillNovelPixels(model, seed);
    state.ResumeTiming();
    presenter.Present(model);
  }
  presenter.Report(state);
}
BENCHMARK(BM_PresentNovelGraphicsFrame)->Unit(benchmark::kMillisecond);

void BM_PresentChangedGraphicsFrame(benchmark::State& state) {
  ScreenModel model;
  Presenter presenter;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FillShapes(model, ++round);
    state.ResumeTiming();
    presenter.Present(model);
  }
  presenter.Report(state);
}
BENCHMARK(BM_PresentChangedGraphicsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
