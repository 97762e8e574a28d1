#include "hydro/recalc_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "hydro/engine.h"
#include "hydro/entry.h"
#include "hydro/test_sheet.h"

namespace hydro {
namespace {

using test_support::Sheet;

// Everything a recalculation leaves behind, compared bit for bit.
struct Outcome {
  Values values{};
  EngineState state;
  std::vector<int> groups;
  std::vector<std::string> warnings;
  int questions = 0;
  EvaluationTrace trace;
  std::string thrown;
};

// Answers the slope-lock question from its list; with none left it throws, as the batch
// command's screen does when no --keep answer is left.
class ScriptedScreen : public test_support::RecordingScreen {
 public:
  ScriptedScreen(std::string script, bool watches_groups)
      : RecordingScreen(watches_groups), script_(std::move(script)) {}
  char AskSlopeLock() override {
    ++questions;
    if (script_.empty()) throw std::runtime_error("no answer left");
    const char answer = script_.front();
    script_.erase(0, 1);
    return answer;
  }

 private:
  std::string script_;
};

using Driver = void (*)(Values&, EngineState&, int, EngineScreen&, EvaluationTrace*);

Outcome RunDriver(Driver driver, const Values& start, const EngineState& state, int cell,
                  float value, const std::string& answers, bool watches_groups = true) {
  Outcome out;
  out.values = start;
  out.state = state;
  out.values[static_cast<std::size_t>(cell)] = value;
  ClearEntryFlags(out.state);
  ScriptedScreen screen(answers, watches_groups);
  try {
    driver(out.values, out.state, cell, screen, &out.trace);
  } catch (const std::exception& error) {
    out.thrown = error.what();
  }
  out.groups = screen.groups;
  out.warnings = screen.warnings;
  out.questions = screen.questions;
  return out;
}

void ExpectSame(const Outcome& scan, const Outcome& schedule, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(std::memcmp(scan.values.data(), schedule.values.data(), sizeof scan.values), 0);
  EXPECT_EQ(scan.trace, schedule.trace);
  EXPECT_EQ(scan.groups, schedule.groups);
  EXPECT_EQ(scan.questions, schedule.questions);
  EXPECT_EQ(scan.warnings, schedule.warnings);
  EXPECT_EQ(scan.thrown, schedule.thrown);
  const EngineState& a = scan.state;
  const EngineState& b = schedule.state;
  EXPECT_EQ(a.Pending, b.Pending);
  EXPECT_EQ(a.Settled, b.Settled);
  EXPECT_EQ(a.DependentRange.first, b.DependentRange.first);
  EXPECT_EQ(a.DependentRange.last, b.DependentRange.last);
  EXPECT_EQ(a.TargetCell, b.TargetCell);
  EXPECT_EQ(a.TypedCell, b.TypedCell);
  EXPECT_EQ(a.CurrentCell, b.CurrentCell);
  EXPECT_EQ(a.WarningText, b.WarningText);
  EXPECT_EQ(std::memcmp(&a.slope_angle_rad, &b.slope_angle_rad, sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(&a.half_pipe_diameter_in, &b.half_pipe_diameter_in, sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(&a.required_kva, &b.required_kva, sizeof(float)), 0);
}

// Sheets that take every path of the slope group: start-up (all distances 0), a leg with the
// slope and all three distances known (the question), one with only V (keep V), a level leg
// (the zero-slope warning), a whole site, and one whose pipe formulas fail.
std::vector<Sheet> Starts() {
  const std::vector<std::vector<std::pair<int, const char*>>> entries = {
      {},
      {{1, "10"}, {3, "100"}, {9, "100"}, {13, "300"}, {22, "6"}, {29, "1000"}},
      {{1, "30"}, {5, "20"}},
      {{4, "50"}},
      {{9, "300"},
       {29, "1000"},
       {22, "6"},
       {13, "250"},
       {47, "20"},
       {51, "5"},
       {52, "10"},
       {55, "1800"}},
      {{9, "100"}, {13, "5000"}, {22, "0.01"}, {24, "0"}, {29, "99999"}},
  };
  std::vector<Sheet> sheets;
  for (const auto& list : entries) {
    Sheet& sheet = sheets.emplace_back();
    sheet.screen.answers = {'H', 'H', 'H', 'H'};
    for (const auto& [cell, text] : list) sheet.Enter(cell, text);
  }
  return sheets;
}

TEST(RecalculationSchedule, EveryTypedCellGivesWhatTheScanGivesFromEveryStart) {
  const float typed[] = {0.0f, 1.0f, 45.0f, -30.0f, 99999.99f, 0.001f, 90.0f};
  const char* answers[] = {"S", "h", "V", "", "?"};  // "" throws; "?" is refused
  int runs = 0;
  int asked = 0;
  for (const Sheet& start : Starts()) {
    for (int cell = 1; cell <= kCellCount; ++cell) {
      for (float value : typed) {
        for (const char* answer : answers) {
          const Outcome scan =
              RunDriver(RecalculateByScan, start.values, start.state, cell, value, answer);
          const Outcome schedule =
              RunDriver(Recalculate, start.values, start.state, cell, value, answer);
          ExpectSame(scan, schedule,
                     "cell " + std::to_string(cell) + " = " + std::to_string(value) + ", answer '" +
                         answer + "', start " + std::to_string(runs / 245));
          asked += scan.questions;
          ++runs;
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
  EXPECT_GT(asked, 0);  // the question was on the paths compared
}

// Random sheets reach the combinations of zero and nonzero distances the fixed ones miss.
TEST(RecalculationSchedule, RandomSheetsGiveWhatTheScanGives) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> any(-200.0f, 2000.0f);
  for (int trial = 0; trial < 3000; ++trial) {
    Sheet start;
    for (int cell = 1; cell <= kCellCount; ++cell) {
      const bool zero = random() % 3 == 0;
      start.values[static_cast<std::size_t>(cell)] = zero ? 0.0f : any(random);
    }
    const int cell = 1 + static_cast<int>(random() % kCellCount);
    const float value = random() % 4 == 0 ? 0.0f : any(random);
    const std::string answer(1, "SHV?"[random() % 4]);
    const std::string where = "trial " + std::to_string(trial) + ", cell " + std::to_string(cell);
    Outcome scan = RunDriver(RecalculateByScan, start.values, start.state, cell, value, answer);
    ExpectSame(scan, RunDriver(Recalculate, start.values, start.state, cell, value, answer), where);
    // A screen that watches no groups is told of none, and everything else is the same.
    scan.groups.clear();
    ExpectSame(scan, RunDriver(Recalculate, start.values, start.state, cell, value, answer, false),
               where + ", no groups watched");
    if (::testing::Test::HasFailure()) return;
  }
}

// Flags left set by a caller that skipped ClearEntryFlags take the scan itself.
TEST(RecalculationSchedule, FlagsLeftSetTakeTheScan) {
  Sheet sheet;
  sheet.values[9] = 100;
  sheet.state.Settled[21] = true;  // as though the power group had run already
  Values by_scan = sheet.values;
  EngineState scan_state = sheet.state;
  test_support::RecordingScreen scan_screen;
  RecalculateByScan(by_scan, scan_state, 9, scan_screen);
  Recalculate(sheet.values, sheet.state, 9, sheet.screen);
  EXPECT_EQ(sheet.values, by_scan);
  EXPECT_EQ(sheet.screen.groups, scan_screen.groups);
  EXPECT_EQ(std::count(scan_screen.groups.begin(), scan_screen.groups.end(), 21), 0);
}

TEST(RecalculationSchedule, TheSlopeGroupBranchesOnceFourWays) {
  const Schedule& schedule = RecalculationSchedule();
  int slope_locks = 0;
  for (const ScheduleStep& step : schedule.steps) {
    if (step.kind == StepKind::kSlopeLock) ++slope_locks;
  }
  EXPECT_EQ(static_cast<std::size_t>(slope_locks), schedule.branches.size());
  EXPECT_GT(slope_locks, 0);
}

}  // namespace
}  // namespace hydro
