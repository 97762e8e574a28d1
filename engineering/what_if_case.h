#pragma once
// One what-if case: the base state (after --load and the CELL=VALUE entries) with a few more
// entries committed as if typed. Every case starts from the same base, engine state included,
// and its slope-lock questions take the --keep answers left after the base, in order.

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engineering/site_entries.h"
#include "hydro/engine.h"
#include "hydro/values.h"

namespace engineering {

struct WhatIfBase {
  hydro::Values values{};
  hydro::EngineState state;
  std::vector<char> keep_answers;  // what the base entries left, for every case
  WarningSink warn;                // where every case's zero-slope warnings go; none: dropped
};

// Commits `entries` over `starting` with a fresh engine state, as a new grid session would.
// Throws InputError when a slope-lock question finds no answer.
WhatIfBase MakeBase(const hydro::Values& starting, const std::vector<Entry>& entries,
                    std::span<const char> keep_answers, WarningSink warn = {});

// Runs cases from one base; keeps its own working state, so that a case allocates nothing.
class CaseRunner {
 public:
  CaseRunner(const hydro::Values& values, const hydro::EngineState& state,
             std::span<const char> keep_answers, WarningSink warn = {});
  explicit CaseRunner(const WhatIfBase& base);

  // Back to the base, every answer unused.
  void Start();
  // One entry as if typed; false when a slope-lock question found no answer left (the case
  // is then abandoned where it got to).
  bool Commit(int cell, std::string_view text);
  // The same for a text already read (as ReadEntryNumber reads it).
  bool CommitNumber(int cell, float number);

  const hydro::Values& values() const { return values_; }
  const hydro::EngineState& state() const { return state_; }
  std::size_t AnswersUsed() const { return screen_.used(); }

 private:
  class Screen : public hydro::EngineScreen {
   public:
    Screen(std::span<const char> answers, WarningSink warn)
        : EngineScreen(/*watches_groups=*/false), answers_(answers), warn_(std::move(warn)) {}
    void Reset() { used_ = 0; }
    std::size_t used() const { return used_; }
    void GroupAboutToBeProcessed(int) override {}
    char AskSlopeLock() override;
    void ShowZeroSlopeWarning(std::string_view text) override;

   private:
    std::span<const char> answers_;
    WarningSink warn_;
    std::size_t used_ = 0;
  };

  hydro::Values base_values_;
  hydro::EngineState base_state_;
  hydro::Values values_{};
  hydro::EngineState state_;
  Screen screen_;
};

}  // namespace engineering
