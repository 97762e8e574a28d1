#pragma once
// Test support: a fresh sheet at its start-up values, a screen that records what the engine
// asked of it, and the precision helpers that expected values are computed with.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "hydro/entry.h"
#include "hydro/quantity_table.h"

namespace hydro::test_support {

// Expected values are computed in the test as the rules say: constants rounded to single
// precision first, each expression in double, rounded to single where stored.
constexpr double K(float constant) {
  return constant;
}
constexpr float F(double stored) {
  return static_cast<float>(stored);
}
inline constexpr double kDegreesPerRadian = 57.2957795;

class RecordingScreen : public EngineScreen {
 public:
  explicit RecordingScreen(bool watches_groups = true) : EngineScreen(watches_groups) {}
  std::vector<int> groups;
  std::deque<char> answers;
  int questions = 0;
  std::vector<std::string> warnings;

  void GroupAboutToBeProcessed(int group) override { groups.push_back(group); }
  char AskSlopeLock() override {
    ++questions;
    const char answer = answers.empty() ? '?' : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  void ShowZeroSlopeWarning(std::string_view text) override { warnings.emplace_back(text); }
};

struct Sheet {
  Values values{};
  EngineState state;
  RecordingScreen screen;

  explicit Sheet(float gallon_factor = kUsGallonFactor) {
    GallonFactor(values) = gallon_factor;
    SetDefaultValues(values);
  }
  float operator[](int cell) const { return values[static_cast<std::size_t>(cell)]; }
  float& operator[](int cell) { return values[static_cast<std::size_t>(cell)]; }

  // One committed entry; the groups it processed replace the previous record.
  CommitResult Enter(int cell, std::string_view text) {
    screen.groups.clear();
    return CommitEntry(values, state, cell, text, screen);
  }
};

}  // namespace hydro::test_support
