// The status screen: its layout as a table of coloured runs, line by line, and the drawing of
// it. Lines are drawn from the top, each left to right; cells no run covers keep the blank in
// 7 on 0 that the change to text mode leaves.

#include <string_view>

#include "console/cp437.h"
#include "statusdemo/status_demo.h"
#include "statusdemo/status_layout.h"

namespace statusdemo {
namespace {

struct Run {
  int line;
  int foreground;
  int background;
  std::string_view text;  // UTF-8
};

// Lines 3-24: column 1 is a blank on the screen's background; each panel's drop shadow stands
// in the column left of it and on the line below it; the panels' own texts are on blue.
// clang-format off
constexpr Run kStatusScreen[] = {
    {1, kText, kShadow, "SCREEN DEMO - REAL TIME SYSTEM STATUS            QDX SMALL HYDRO CONTROL SYSTEMS"},
    // line 2 stays empty
    {3, kText, kGround, " "}, {3, kShadow, kGround, "▄"},
    {3, kText, kPanel, "                               "},
    {3, kText, kGround, "  "}, {3, kShadow, kGround, "▄"},
    {3, kText, kPanel, "                                           "},

    {4, kText, kGround, " "}, {4, kShadow, kGround, "█"},
    {4, kText, kPanel, "     Governor status lamps     "},
    {4, kText, kGround, "  "}, {4, kShadow, kGround, "█"},
    {4, kText, kPanel, "  Priority levels - user load management   "},

    {5, kText, kGround, " "}, {5, kShadow, kGround, "█"},
    {5, kText, kPanel, " ┌────────────┐ ┌────────────┐ "},
    {5, kText, kGround, "  "}, {5, kShadow, kGround, "█"},
    {5, kText, kPanel, " ┌───────────────────────────────────────┐ "},

    {6, kText, kGround, " "}, {6, kShadow, kGround, "█"},
    {6, kText, kPanel, " │   PHASE "}, {6, kUnlit, kPanel, "██"}, {6, kText, kPanel, " │ │  THROTTLE  │ "},
    {6, kText, kGround, "  "}, {6, kShadow, kGround, "█"},
    {6, kText, kPanel, " │ 1 "}, {6, kLit, kPanel, "▄"}, {6, kText, kPanel, "   (Load names are entered here)   │ "},

    {7, kText, kGround, " "}, {7, kShadow, kGround, "█"},
    {7, kText, kPanel, " │            │ │  ACTUATOR  │ "},
    {7, kText, kGround, "  "}, {7, kShadow, kGround, "█"},
    {7, kText, kPanel, " │      ──────────────────────────────── │ "},

    {8, kText, kGround, " "}, {8, kShadow, kGround, "█"},
    {8, kText, kPanel, " │   SPEED    │ │            │ "},
    {8, kText, kGround, "  "}, {8, kShadow, kGround, "█"},
    {8, kText, kPanel, " │ 2 "}, {8, kLit, kPanel, "▄"}, {8, kText, kPanel, "                                   │ "},

    {9, kText, kGround, " "}, {9, kShadow, kGround, "█"},
    {9, kText, kPanel, " │ "}, {9, kUnlit, kPanel, "██  "}, {9, kLit, kPanel, "██  "}, {9, kUnlit, kPanel, "██"},
    {9, kText, kPanel, " │ │   "}, {9, kUnlit, kPanel, "▀"}, {9, kLit, kPanel, "    ▀"}, {9, kText, kPanel, "   │ "},
    {9, kText, kGround, "  "}, {9, kShadow, kGround, "█"},
    {9, kText, kPanel, " │      ──────────────────────────────── │ "},

    {10, kText, kGround, " "}, {10, kShadow, kGround, "█"},
    {10, kText, kPanel, " │ LO  OK  HI │ │  DOWN  UP  │ "},
    {10, kText, kGround, "  "}, {10, kShadow, kGround, "█"},
    {10, kText, kPanel, " │ 3 "}, {10, kLit, kPanel, "▄"}, {10, kText, kPanel, "                                   │ "},

    {11, kText, kGround, " "}, {11, kShadow, kGround, "█"},
    {11, kText, kPanel, " └────────────┘ └────────────┘ "},
    {11, kText, kGround, "  "}, {11, kShadow, kGround, "█"},
    {11, kText, kPanel, " │      ──────────────────────────────── │ "},

    {12, kText, kGround, " "}, {12, kShadow, kGround, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {12, kText, kGround, "   "}, {12, kShadow, kGround, "█"},
    {12, kText, kPanel, " │ 4 "}, {12, kLit, kPanel, "▄"}, {12, kText, kPanel, "                                   │ "},

    {13, kText, kGround, " "}, {13, kShadow, kGround, "▄"},
    {13, kText, kPanel, " ┌───────────────────────────┐ "},
    {13, kText, kGround, "  "}, {13, kShadow, kGround, "█"},
    {13, kText, kPanel, " │      ──────────────────────────────── │ "},

    {14, kText, kGround, " "}, {14, kShadow, kGround, "█"},
    {14, kText, kPanel, " │   OVERSPEED ALARM  "}, {14, kUnlit, kPanel, "███"}, {14, kText, kPanel, "    │ "},
    {14, kText, kGround, "  "}, {14, kShadow, kGround, "█"},
    {14, kText, kPanel, " │ 5 "}, {14, kLit, kPanel, "▄"}, {14, kText, kPanel, "                                   │ "},

    {15, kText, kGround, " "}, {15, kShadow, kGround, "█"},
    {15, kText, kPanel, " └───────────────────────────┘ "},
    {15, kText, kGround, "  "}, {15, kShadow, kGround, "█"},
    {15, kText, kPanel, " │      ──────────────────────────────── │ "},

    {16, kText, kGround, " "}, {16, kShadow, kGround, "█"},
    {16, kText, kPanel, " ┌───────────────────────────┐ "},
    {16, kText, kGround, "  "}, {16, kShadow, kGround, "█"},
    {16, kText, kPanel, " │ 6 "}, {16, kUnlit, kPanel, "▄"}, {16, kText, kPanel, "                                   │ "},

    {17, kText, kGround, " "}, {17, kShadow, kGround, "█"},
    {17, kText, kPanel, " │    GEN REF SIGNAL   "}, {17, kLit, kPanel, "■"}, {17, kText, kPanel, "     │ "},
    {17, kText, kGround, "  "}, {17, kShadow, kGround, "█"},
    {17, kText, kPanel, " │      ──────────────────────────────── │ "},

    {18, kText, kGround, " "}, {18, kShadow, kGround, "█"},
    {18, kText, kPanel, " │      SCOPE SIGNAL   "}, {18, kLit, kPanel, "■"}, {18, kText, kPanel, "     │ "},
    {18, kText, kGround, "  "}, {18, kShadow, kGround, "█"},
    {18, kText, kPanel, " │ 7 "}, {18, kUnlit, kPanel, "▄"}, {18, kText, kPanel, "                                   │ "},

    {19, kText, kGround, " "}, {19, kShadow, kGround, "█"},
    {19, kText, kPanel, " └───────────────────────────┘ "},
    {19, kText, kGround, "  "}, {19, kShadow, kGround, "█"},
    {19, kText, kPanel, " │      ──────────────────────────────── │ "},

    {20, kText, kGround, " "}, {20, kShadow, kGround, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {20, kText, kGround, "   "}, {20, kShadow, kGround, "█"},
    {20, kText, kPanel, " │ 8 "}, {20, kUnlit, kPanel, "▄"}, {20, kText, kPanel, "                                   │ "},

    {21, kText, kGround, " "}, {21, kShadow, kGround, "▄"},
    {21, kText, kPanel, " ┌───────────────────────────┐ "},
    {21, kText, kGround, "  "}, {21, kShadow, kGround, "█"},
    {21, kText, kPanel, " │      ──────────────────────────────── │ "},

    {22, kText, kGround, " "}, {22, kShadow, kGround, "█"},
    {22, kText, kPanel, " │BALLAST"}, {22, kUnlit, kPanel, " ■■■■■■■■■■■■■■■ "}, {22, kLit, kPanel, "00"}, {22, kText, kPanel, " │ "},
    {22, kText, kGround, "  "}, {22, kShadow, kGround, "█"},
    {22, kText, kPanel, " └───────────────────────────────────────┘ "},

    {23, kText, kGround, " "}, {23, kShadow, kGround, "█"},
    {23, kText, kPanel, " │DAMPING LEVEL (0 TO 25) "}, {23, kLit, kPanel, "00"}, {23, kText, kPanel, " │ "},
    {23, kText, kGround, "  "}, {23, kShadow, kGround, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},

    {24, kText, kGround, " "}, {24, kShadow, kGround, "█"},
    {24, kText, kPanel, " └───────────────────────────┘ "},

    {25, kHint, kGround, " "}, {25, kShadow, kGround, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {25, kHint, kGround, "          Press [Q] to quit"},
};
// clang-format on

}  // namespace

void SetStatusPalette(console::Console& console) {
  for (const PaletteEntry& entry : kStatusPalette)
    console.SetPalette(entry.attribute, entry.colour);
}

// Lines 1 to 23 end with a line end (line 1 fills all 80 columns, so its line end only takes
// up the pending wrap); line 24 ends without one and line 25 is reached with Locate, so the
// screen never scrolls.
void DrawStatusScreen(console::Console& console) {
  for (int line = 1; line <= kScreenLines; ++line) {
    if (line == kScreenLines) console.Locate(kScreenLines, 1);
    for (const Run& run : kStatusScreen) {
      if (run.line != line) continue;
      console.SetColor(run.foreground, run.background);
      console.PrintText(console::Cp437FromUtf8(run.text), false);
    }
    if (line < kScreenLines - 1) console.PrintText("");
  }
}

}  // namespace statusdemo
