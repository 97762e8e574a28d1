// sentryvu's start-up, its display check, and the two hooks it gives the intro library.

#include "console/cp437.h"
#include "statusdemo/status_demo.h"
#include "statusdemo/status_layout.h"

namespace statusdemo {
namespace {

// The last word of a run whose display could not take the status screen's colours. The
// message has to outlive the program's screen, so the terminal keeps it on the normal screen.
[[noreturn]] void DisplayCheck(console::Console& console) {
  console.PrintText("");
  console.PrintText(kDisplayCheckMessage);
  console.KeepScreenAfterExit();
  console.EndProgram();
}

}  // namespace

void TimeTask(console::Console&, startup::IntroShared& intro) {
  intro.CLKSTATE = 255;
}

void CloseText(console::Console& console, startup::IntroShared& intro) {
  const int column = intro.TXTCOL + 1;
  console.PrintText("THANKS FOR WATCHING THIS QUILLMOOR SOFTWARE");
  console.Locate({}, column);
  console.PrintText("DEMONSTRATION.");
  console.PrintText("");
  console.Locate({}, column);
  console.PrintText("IF YOU WOULD LIKE MORE INFORMATION ON QDX SMALL HYDRO ");
  console.Locate({}, column);
  console.PrintText("CONTROLLERS, PLEASE WRITE TO:");
}

void SentryvuBody(console::Console& console, StatusShared& state) {
  startup::IntroShared& intro = state.intro;
  startup::ReserveImageBuffers(intro);
  intro.LOGOFILE = "QM-LOGO";
  intro.NAMEFILE = "SENTRYVU";
  intro.namePanel = startup::NamePanel::FiveLines;
  intro.TIMETASK = TimeTask;
  intro.CLOSETEXT = CloseText;

  startup::GraphicIntro(console, intro);
  startup::SAVEPROMPT(console, intro);
  console.ClearScreen();

  // From here on every failure means the display cannot show the status screen.
  console.OnError([&console](int) { DisplayCheck(console); });
  console.SetScreenMode(0);
  console.SetTextLines(kScreenLines);
  SetStatusPalette(console);
  DrawStatusScreen(console);
  console.SetColor({}, kPanel);

  StatusLoop(console, state);
}

}  // namespace statusdemo
