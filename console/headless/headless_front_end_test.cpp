#include "console/headless/headless_front_end.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {
namespace {

// A real console on the headless front end, its reports collected in a string.
struct HeadlessRun {
  explicit HeadlessRun(const std::string& script, ClockReading start = {})
      : front(HeadlessOptions{Display::ColourEga, start, ParseKeyScript(script)}, out),
        console(front) {}

  // The number of dumps written so far, and the first line of the last one's screen.
  int Dumps() const {
    int count = 0;
    for (std::size_t at = 0; (at = out.str().find("#screen", at)) != std::string::npos; ++at) {
      ++count;
    }
    return count;
  }
  std::string LastDumpFirstRow() const {
    const std::string text = out.str();
    const auto header = text.rfind("#screen");
    if (header == std::string::npos) return "";
    const auto row = text.find('\n', header) + 1;
    return text.substr(row, text.find('\n', row) - row);
  }
  std::int64_t MillisecondsOfDay() const {
    const ClockReading c = console.Clock();
    return ((c.hour * 60 + c.minute) * 60 + c.second) * 1000 + c.millisecond;
  }

  std::ostringstream out;
  HeadlessFrontEnd front;
  Console console;
};

TEST(HeadlessFrontEnd, OffersOneKeyAtATimeUntilItIsTaken) {
  std::ostringstream out;
  HeadlessFrontEnd front({Display::ColourEga, {}, ParseKeyScript("a<F1>")}, out);
  EXPECT_EQ(front.PeekKey(), PcKey{"a"});
  EXPECT_EQ(front.PeekKey(), PcKey{"a"});
  front.Idle();  // a key is waiting: the run goes on and the key stays first
  EXPECT_EQ(front.PeekKey(), PcKey{"a"});
  front.TakeKey();
  EXPECT_EQ(front.PeekKey(), (PcKey{std::string{'\0', ';'}}));
  front.TakeKey();
  EXPECT_EQ(front.PeekKey(), std::nullopt);
  EXPECT_THROW(front.Idle(), ProgramEnd);
}

// A function key whose trap is off is not lost to an event check: it waits for ReadKey.
TEST(HeadlessFrontEnd, KeyWithItsTrapOffWaitsForReadKey) {
  HeadlessRun run("<F1>x");
  int handled = 0;
  run.console.OnKey(1, [&] { ++handled; });
  run.console.CheckEvents();
  run.console.CheckEvents();
  EXPECT_EQ(run.console.ReadKey(), std::string({'\0', ';'}));
  run.console.SetKeyTrap(1, true);
  EXPECT_EQ(run.console.ReadKey(), "x");
  EXPECT_EQ(handled, 0);
}

TEST(HeadlessFrontEnd, ReportsRunAtTheFirstPollAfterTheKeyWasTaken) {
  HeadlessRun run("<dump>a<dump>b");
  run.console.PrintText("before any poll", false);
  EXPECT_EQ(run.Dumps(), 0);
  EXPECT_EQ(run.console.ReadKey(), "a");
  EXPECT_EQ(run.Dumps(), 1);
  EXPECT_EQ(run.LastDumpFirstRow().substr(0, 15), "before any poll");

  run.console.Locate(1, 1);
  run.console.PrintText("after the a    ", false);
  EXPECT_EQ(run.Dumps(), 1);  // not while the program works on the key
  EXPECT_EQ(run.console.ReadKey(), "b");
  EXPECT_EQ(run.Dumps(), 2);
  EXPECT_EQ(run.LastDumpFirstRow().substr(0, 15), "after the a    ");
  EXPECT_THROW(run.console.ReadKey(), ProgramEnd);
}

TEST(HeadlessFrontEnd, PauseIsAPollForTheReports) {
  HeadlessRun run("a<dump>");
  EXPECT_EQ(run.console.ReadKey(), "a");
  run.console.PrintText("drawn", false);
  run.console.Pause(1);
  EXPECT_EQ(run.Dumps(), 1);
  EXPECT_EQ(run.LastDumpFirstRow().substr(0, 5), "drawn");
}

// Each empty poll moves the clock to its next half second, or to the end of the wait.
TEST(HeadlessFrontEnd, WaitAdvancesByHalfSecondsAcrossMidnight) {
  HeadlessRun run("<wait 1.2>", ClockReading{2000, 12, 31, 23, 59, 59, 0});
  std::vector<std::string> seen;
  try {
    for (int polls = 0; polls < 10; ++polls) {
      EXPECT_EQ(run.console.ReadKey(), "");
      seen.push_back(run.console.ClockDate() + " " + run.console.ClockTime() + "." +
                     std::to_string(run.console.Clock().millisecond));
    }
    FAIL() << "the run did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"12-31-2000 23:59:59.500", "01-01-2001 00:00:00.0",
                                            "01-01-2001 00:00:00.200"}));
}

TEST(HeadlessFrontEnd, ClockStandsStillWithoutWaitOrPause) {
  HeadlessRun run("abc");
  for (const char* key : {"a", "b", "c"}) EXPECT_EQ(run.console.ReadKey(), key);
  EXPECT_EQ(run.console.ClockDate() + " " + run.console.ClockTime(), "01-03-2000 09:00:00");
  EXPECT_EQ(run.console.Clock().millisecond, 0);
}

TEST(HeadlessFrontEnd, PauseMovesTheClockAndUsesUpPartOfAWait) {
  HeadlessRun run("a<wait 1>b");
  EXPECT_EQ(run.console.ReadKey(), "a");
  run.console.Pause(0.2);  // starts the wait, then 0.2 s of it pass
  EXPECT_EQ(run.MillisecondsOfDay(), 9 * 3600000 + 200);
  EXPECT_EQ(run.console.ReadKey(), "");
  EXPECT_EQ(run.MillisecondsOfDay(), 9 * 3600000 + 500);
  EXPECT_EQ(run.console.ReadKey(), "");
  EXPECT_EQ(run.MillisecondsOfDay(), 9 * 3600000 + 1000);
  EXPECT_EQ(run.console.ReadKey(), "b");
  run.console.Pause(2.5);
  EXPECT_EQ(run.MillisecondsOfDay(), 9 * 3600000 + 3500);
}

TEST(HeadlessFrontEnd, ClockTokenSetsTheClockWhenReached) {
  HeadlessRun run("a<clock 2024-02-29 12:34:56>b");
  EXPECT_EQ(run.console.ReadKey(), "a");
  EXPECT_EQ(run.console.ClockTime(), "09:00:00");
  EXPECT_EQ(run.console.ReadKey(), "b");
  EXPECT_EQ(run.console.ClockDate() + " " + run.console.ClockTime(), "02-29-2024 12:34:56");
}

// After the program's own end, the reports after the last key taken (up to the next key)
// show the final screen; the rest of the script is ignored.
TEST(HeadlessFrontEnd, FinishRunsTheReportsUpToTheNextKeyOnce) {
  HeadlessRun run("a<dump><palette>b<attrs>");
  EXPECT_EQ(run.console.ReadKey(), "a");
  run.console.PrintText("final", false);
  run.front.Finish();
  run.front.Finish();
  EXPECT_EQ(run.Dumps(), 1);
  EXPECT_EQ(run.LastDumpFirstRow().substr(0, 5), "final");
  EXPECT_NE(run.out.str().find("#palette"), std::string::npos);
  EXPECT_EQ(run.out.str().find("#attrs"), std::string::npos);
}

TEST(HeadlessFrontEnd, FinishAfterAnOfferedKeyRunsNothingMore) {
  HeadlessRun run("<dump>a<dump>");
  run.console.CheckEvents();  // offers "a" after the first dump
  run.front.Finish();
  EXPECT_EQ(run.Dumps(), 1);
}

TEST(HeadlessFrontEnd, FinishDuringAWaitSkipsTheRestOfIt) {
  HeadlessRun run("<wait 5><dump>x<dump>");
  EXPECT_EQ(run.console.ReadKey(), "");
  run.front.Finish();
  EXPECT_EQ(run.Dumps(), 1);
}

TEST(HeadlessFrontEnd, UnwritablePictureIsAnOutputFailure) {
  for (const char* script : {"<png /nonexistent-dir/x.png>", "<fb /nonexistent-dir/x.pgm>"}) {
    HeadlessRun run(script);
    try {
      run.console.ReadKey();
      ADD_FAILURE() << script << " was written";
    } catch (const HeadlessOutputFailure& failure) {
      EXPECT_NE(failure.message.find("/nonexistent-dir/x.p"), std::string::npos) << failure.message;
    }
  }
}

}  // namespace
}  // namespace console
