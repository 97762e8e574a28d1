#include "sheet/engine_screens.h"

#include <array>
#include <cctype>
#include <string>

#include "sheet/grid.h"

namespace sheet {
namespace {

constexpr std::array<std::string_view, 5> kColourQuestion = {
    "THERE ARE THREE WAYS I CAN RESPOND TO THE CHANGE IN SLOPE YOU JUST MADE.",
    "",
    "PRESS:      S TO KEEP SLOPE DISTANCE THE SAME",
    "            H TO KEEP HORIZONTAL DISTANCE THE SAME",
    "            V TO KEEP VERTICAL DISTANCE THE SAME",
};
constexpr std::array<std::string_view, 2> kTextQuestion = {
    "THERE ARE THREE WAYS I CAN RESPOND TO THE CHANGE IN SLOPE YOU JUST MADE.",
    "PRESS S, H, OR V TO LOCK IN CURRENT SLOPE, HORIZONTAL OR VERTICAL DISTANCE.",
};
constexpr int kColourQuestionLine = 38;
constexpr int kColourQuestionBlanks = 400;  // lines 38 to 42
constexpr int kTextQuestionLine = 23;
constexpr int kTextQuestionBlanks = 160;  // lines 23 and 24

void WriteLines(console::Console& con, auto lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) con.PrintText(lines[i], i + 1 < lines.size());
}

char ReadSlopeLockAnswer(console::Console& con) {
  for (;;) {
    std::string key = con.ReadKey();
    if (key.size() != 1) continue;  // nothing, or an extended key
    char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (answer == 'S' || answer == 'H' || answer == 'V') return answer;
  }
}

}  // namespace

void GridEngineScreen::GroupAboutToBeProcessed(int) {
  sheet_.state.ModeText = kCalculatingMode;
  ShowMode(sheet_);
}

char GridEngineScreen::AskSlopeLock() {
  console::Console& con = sheet_.con;
  SheetState& state = sheet_.state;
  const int line = con.CursorRow();
  const int column = con.CursorColumn();
  state.ModeText = kSlopeLockMode;
  ShowMode(sheet_);
  if (state.EgaColour) {
    con.SetColor(12, 0);
    con.Locate(kColourQuestionLine, 1, 0);
    WriteLines(con, kColourQuestion);
  } else {
    con.SetColor(7, 0);
    con.Locate(kTextQuestionLine, 1);
    WriteLines(con, kTextQuestion);
  }
  const char answer = ReadSlopeLockAnswer(con);
  state.ModeText = std::string(40, ' ');
  ShowMode(sheet_);
  if (state.EgaColour) {
    con.Locate(kColourQuestionLine, 1);
    con.SetColor(12, 0);
    con.PrintText(std::string(kColourQuestionBlanks, ' '), false);
    con.SetColor(2, 3);
  } else {
    con.Locate(kTextQuestionLine, 1);
    con.SetColor(7, 0);
    con.PrintText(std::string(kTextQuestionBlanks, ' '), false);
    con.SetColor(0, 7);
  }
  con.Locate(line, column, 1);
  return answer;
}

void GridEngineScreen::ShowZeroSlopeWarning(std::string_view text) {
  console::Console& con = sheet_.con;
  const int line = con.CursorRow();
  const int column = con.CursorColumn();
  con.Locate(sheet_.state.PromptLine, 1);
  SetMessageColour(sheet_);
  con.PrintText(text, false);
  SetValueColour(sheet_);
  con.Locate(line, column);
}

}  // namespace sheet
