#pragma once
// sentryvu: the real-time status screen of a small hydro governor and load controller, shown
// as a demonstration. It opens with the intro library, draws the fixed status panel, keeps the
// ballast reading alive once a second until Q, and leaves through the library's closing screen.
//
//   statusdemo::StatusShared state;
//   statusdemo::SentryvuBody(console, state);  // ends with console::ProgramEnd

#include <string>

#include "console/console.h"
#include "startup/intro.h"

namespace statusdemo {

// The whole state of one run: the variables shared with the intro library and the status
// step's own.
struct StatusShared {
  startup::IntroShared intro;
  std::string LastTimeText;  // "hh:mm:ss" as the status step last saw it; empty at start
  int BallastReading = 0;    // 3 or 4 once the first step has run
  int DampingLevel = 8;      // the panel's caption gives its range, 0 to 25
};

inline constexpr const char* kDisplayCheckMessage =
    "This display does not appear to be a color VGA/EGA. Cannot run demo.";

// The program: start-up, the status screen, the status loop; does not return.
[[noreturn]] void SentryvuBody(console::Console& console, StatusShared& state);

// --- the status screen ---

// The palette the screen is drawn for, then the screen itself from its layout table; the
// cursor ends after the quit hint on line 25 and nothing scrolls.
void SetStatusPalette(console::Console& console);
void DrawStatusScreen(console::Console& console);

// --- the status loop ---

// Redraws the ballast reading and the damping level when the whole-second time of day has
// changed since the last call; otherwise writes nothing.
void StatusStep(console::Console& console, StatusShared& state);
// One key at a time until Q or q, which hands over to the closing screen.
[[noreturn]] void StatusLoop(console::Console& console, StatusShared& state);

// --- the hooks the intro library calls ---

// Ends the clock greeting at its first call: this program never runs it.
void TimeTask(console::Console& console, startup::IntroShared& intro);
// The message of the closing screen, from the cursor's line at column TXTCOL + 1.
void CloseText(console::Console& console, startup::IntroShared& intro);

}  // namespace statusdemo
