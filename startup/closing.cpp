// ENDSCRN and CLOSESCRN: back to plain text with the default colours, then the end.

#include <string_view>

#include "startup/configured_texts.h"
#include "startup/intro.h"
#include "startup/intro_steps.h"

namespace startup {

void ENDSCRN(console::Console& console, IntroShared& intro) {
  console.SetScreenMode(0);
  console.ClearScreen();
  if (intro.EgaColour) {
    console.SetPalette();
    console.SetColor(7, 0);
  }
  console.EndProgram();
}

void CLOSESCRN(console::Console& console, IntroShared& intro) {
  console.ViewPrint();
  if (intro.EgaColour) {
    console.SetTextLines(25);
    console.SetScreenMode(9);
    console.SetPalette(1, 37);
    console.SetPalette(9, 62);
    console.SetPalette(4, 56);
    console.SetPalette(5, 0);
    console.SetPalette(8, 0);
    intro.PCOL = 4;
    SCRNFRAME(console, intro);
    console.SetColor(8, 37);
  } else {
    console.ClearScreen();
  }

  SETPROJ(console, intro);
  intro.PCOL = 1;
  PROJSCRN(console, intro);
  CLRPROJ(console, intro);

  console.Locate(intro.TXTROW, intro.TXTCOL + 1);
  if (intro.CLOSETEXT) intro.CLOSETEXT(console, intro);
  console.PrintText("");
  for (std::string_view line : configured::kClosingAddressLines) {
    console.Locate({}, intro.TXTCOL + 1);
    console.PrintText(line);
  }

  if (intro.EgaColour) {
    SHOWPROMPT(console, intro);
  } else {
    console.Locate(21, 33);
    console.PrintText("Press any key");
  }
  console.Locate({}, {}, 0, 7, 9);
  WaitForKey(console);
  ENDSCRN(console, intro);
}

}  // namespace startup
