// The status loop: one key at a time without waiting, and once a second a new ballast reading.

#include <cstdio>
#include <string>

#include "statusdemo/status_demo.h"
#include "statusdemo/status_layout.h"

namespace statusdemo {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// The time of day as "hh:mm:ss", the seconds rounded to the nearest whole second (half a
// second or more counts as the next one).
std::string WholeSecondTime(const console::ClockReading& reading) {
  const long long day_ms =
      ((reading.hour * 60LL + reading.minute) * 60 + reading.second) * 1000 + reading.millisecond;
  const long long seconds = (day_ms + 500) / 1000 % kSecondsPerDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace

void StatusStep(console::Console& console, StatusShared& state) {
  std::string now = WholeSecondTime(console.Clock());
  if (now == state.LastTimeText) return;
  state.LastTimeText = std::move(now);
  state.BallastReading = 3 + static_cast<int>(console.Random() * 2);

  console.Locate(kBallastLine, kBallastColumn);
  console.SetColor(kLit);
  console.PrintText(std::string(state.BallastReading, kSquare), false);
  console.SetColor(kUnlit);
  console.PrintText(std::string(kBallastSquares - state.BallastReading, kSquare) + " ", false);
  console.SetColor(kLit);
  console.PrintUsing("##", state.BallastReading);

  console.Locate(kDampingLine, kDampingColumn);
  console.SetColor(kLit);
  console.PrintUsing("##", state.DampingLevel);
}

// ReadKey never waits, but its empty poll sleeps until a key comes or the next half second,
// so the loop sees every second and costs next to nothing while it waits.
void StatusLoop(console::Console& console, StatusShared& state) {
  for (;;) {
    const std::string key = console.ReadKey();
    if (key == "Q" || key == "q") startup::CLOSESCRN(console, state.intro);
    StatusStep(console, state);
  }
}

}  // namespace statusdemo
