#include "engineering/what_if_case.h"

#include <utility>

#include "hydro/entry.h"

namespace engineering {
namespace {

// Thrown through the engine when a question finds no answer, to abandon the case.
struct NoAnswerLeft {};

}  // namespace

char CaseRunner::Screen::AskSlopeLock() {
  if (used_ >= answers_.size()) throw NoAnswerLeft{};
  return answers_[used_++];
}

void CaseRunner::Screen::ShowZeroSlopeWarning(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  if (warn_) warn_(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

CaseRunner::CaseRunner(const hydro::Values& values, const hydro::EngineState& state,
                       std::span<const char> keep_answers, WarningSink warn)
    : base_values_(values), base_state_(state), screen_(keep_answers, std::move(warn)) {
  Start();
}

CaseRunner::CaseRunner(const WhatIfBase& base)
    : CaseRunner(base.values, base.state, base.keep_answers, base.warn) {}

void CaseRunner::Start() {
  values_ = base_values_;
  state_ = base_state_;  // assignment keeps the warning text's storage: no allocation
  screen_.Reset();
}

bool CaseRunner::Commit(int cell, std::string_view text) {
  return CommitNumber(cell, hydro::ReadEntryNumber(text));
}

bool CaseRunner::CommitNumber(int cell, float number) {
  try {
    // The grid redraws every value after a recalculation, and its display of the slope cell
    // applies the display rule again.
    if (hydro::CommitNumberUnseen(values_, state_, cell, number, screen_)) {
      hydro::ApplySlopeDisplayRule(values_);
    }
    return true;
  } catch (const NoAnswerLeft&) {
    return false;
  }
}

WhatIfBase MakeBase(const hydro::Values& starting, const std::vector<Entry>& entries,
                    std::span<const char> keep_answers, WarningSink warn) {
  CaseRunner runner(starting, hydro::EngineState{}, keep_answers, warn);
  for (const Entry& entry : entries) {
    if (!runner.Commit(entry.cell, entry.text)) {
      throw InputError("the slope change of " + Quoted(entry.argument) +
                       " asks which distance to keep, and no --keep answer is left");
    }
  }
  return WhatIfBase{
      .values = runner.values(),
      .state = runner.state(),
      .keep_answers = {keep_answers.begin() + static_cast<std::ptrdiff_t>(runner.AnswersUsed()),
                       keep_answers.end()},
      .warn = std::move(warn)};
}

}  // namespace engineering
