#include <benchmark/benchmark.h>

#include <vector>

#include "console/graphics.h"

namespace {

// The intro's first step: the whole screen, from one seed, in the background colour; the
// colour alternates so that every iteration fills all 224,000 pixels.
void BM_FullScreenFloodFill(benchmark::State& state) {
  console::ScreenModel model;
  console::Graphics graphics(model);
  int colour = 1;
  for (auto _ : state) {
    graphics.FloodFill(1, 175, colour, {});
    colour = 3 - colour;
    benchmark::DoNotOptimize(model.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * console::kGraphicsWidth * console::kGraphicsHeight);
}
BENCHMARK(BM_FullScreenFloodFill)->Unit(benchmark::kMillisecond);

// A fill around obstacles: the projection screen's inside, with the logo's many small areas
// standing in as a grid of boxes the fill has to go round.
void BM_FloodFillAroundBoxes(benchmark::State& state) {
  console::ScreenModel model;
  console::Graphics graphics(model);
  for (int x = 10; x < 630; x += 12) {
    for (int y = 10; y < 340; y += 9)
      graphics.DrawLine(x, y, x + 5, y + 4, 9, console::LineShape::Box);
  }
  int colour = 1;
  for (auto _ : state) {
    graphics.FloodFill(1, 1, colour, 9);
    colour = 3 - colour;
    benchmark::DoNotOptimize(model.pixels.data());
  }
}
BENCHMARK(BM_FloodFillAroundBoxes)->Unit(benchmark::kMillisecond);

// The title move: the captured name area back at the top of the screen.
void BM_PutImageNameArea(benchmark::State& state) {
  console::ScreenModel model;
  console::Graphics graphics(model);
  for (std::size_t i = 0; i < model.pixels.size(); ++i) {
    model.pixels[i] = static_cast<std::uint8_t>(i * 7 % 16);
  }
  std::vector<std::uint16_t> buffer(console::ImageBytes(640, 71) / 2);
  graphics.GetImage(0, 206, 639, 276, buffer);
  for (auto _ : state) {
    graphics.PutImage(0, 0, buffer);
    benchmark::DoNotOptimize(model.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size() * 2));
}
BENCHMARK(BM_PutImageNameArea)->Unit(benchmark::kMicrosecond);

void BM_GetImageNameArea(benchmark::State& state) {
  console::ScreenModel model;
  console::Graphics graphics(model);
  std::vector<std::uint16_t> buffer(console::ImageBytes(640, 71) / 2);
  for (auto _ : state) {
    graphics.GetImage(0, 206, 639, 276, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_GetImageNameArea)->Unit(benchmark::kMicrosecond);

}  // namespace
