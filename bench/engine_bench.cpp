// How long the engine takes for one entry. Target: one recalculation after a head entry of
// 100 ft in at most 2 microseconds.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hydro/entry.h"
#include "hydro/quantity_table.h"

namespace {

class QuietScreen : public hydro::EngineScreen {
 public:
  void GroupAboutToBeProcessed(int group) override { benchmark::DoNotOptimize(group); }
  char AskSlopeLock() override { return "SHV"[questions_++ % 3]; }
  void ShowZeroSlopeWarning(std::string_view text) override { benchmark::DoNotOptimize(text); }

 private:
  unsigned questions_ = 0;
};

hydro::Values StartupValues() {
  hydro::Values values{};
  hydro::GallonFactor(values) = hydro::kUsGallonFactor;
  hydro::SetDefaultValues(values);
  return values;
}

// Each iteration starts again from the start-up values (a copy of 57 numbers, included in the
// figure) and recalculates after cell 9 became 100.
void BM_RecalculateHeadOf100Feet(benchmark::State& state) {
  const hydro::Values start = StartupValues();
  QuietScreen screen;
  hydro::EngineState engine;
  hydro::Values values;
  for (auto _ : state) {
    values = start;
    values[9] = 100.0f;
    hydro::ClearEntryFlags(engine);
    hydro::Recalculate(values, engine, 9, screen);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_RecalculateHeadOf100Feet);

struct RandomEntry {
  int cell;
  std::string text;
};

std::vector<RandomEntry> RandomEntries(std::size_t count) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> cell(1, hydro::kCellCount);
  std::uniform_real_distribution<double> value(-9999.0, 99999.0);
  std::uniform_int_distribution<int> decimals(0, 2);
  std::vector<RandomEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*f", decimals(random), value(random) / (1 + i % 100));
    entries.push_back({cell(random), std::string(text).substr(0, hydro::kEntryMaxLength)});
  }
  return entries;
}

// Committed entries as the grid makes them, most of which recalculate; the slope-lock
// questions get S, H and V in turn.
void BM_RandomEntries(benchmark::State& state) {
  const std::vector<RandomEntry> entries = RandomEntries(100'000);
  QuietScreen screen;
  hydro::EngineState engine;
  hydro::Values values = StartupValues();
  std::size_t next = 0;
  for (auto _ : state) {
    const RandomEntry& entry = entries[next];
    next = (next + 1) % entries.size();
    benchmark::DoNotOptimize(hydro::CommitEntry(values, engine, entry.cell, entry.text, screen));
  }
}
BENCHMARK(BM_RandomEntries);

}  // namespace
