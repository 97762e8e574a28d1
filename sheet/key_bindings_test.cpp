#include "sheet/key_bindings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/fake_front_end.h"
#include "sheet/sheet_test_support.h"

namespace sheet {
namespace {

using testing::kEga;
using testing::kMono;
using testing::Reports;
using testing::RunSheet;

// The dumps around `keys`, taken after `before`: a key that does nothing leaves them equal.
void ExpectNothingHappens(const std::string& before, const std::string& keys,
                          console::Display display) {
  const std::string script = std::string(testing::kToGrid) + before + "<dump><attrs><palette>" +
                             keys + "<dump><attrs><palette>";
  const std::vector<std::string> reports = Reports(RunSheet(script, display).out);
  ASSERT_EQ(reports.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reports[i + 3], reports[i]) << before << " then " << keys;
}

TEST(Keys, UnboundFunctionKeysDoNothingAtAnyTime) {
  for (console::Display display : {kEga, kMono}) {
    for (const char* key : {"<F2>", "<F3>", "<F6>", "<F7>", "<F10>"}) {
      ExpectNothingHappens("<Down>", key, display);      // waiting with nothing typed
      ExpectNothingHappens("<Down>12", key, display);    // typing
      ExpectNothingHappens("<Down><F1>", key, display);  // on the help page
    }
  }
}

TEST(Keys, HelpAndArrowsDoNothingWhileTyping) {
  for (console::Display display : {kEga, kMono}) {
    ExpectNothingHappens("<Down>7", "<F1><Up><Down><Left><Right>", display);
  }
  // After the entry the keys are live again.
  const std::string dump =
      Reports(RunSheet(std::string(testing::kToGrid) + "7<F1><Right><Enter><Right><dump>").out)
          .back();
  EXPECT_EQ(testing::FieldText(dump, true, 1), "   7° 0'");
  EXPECT_EQ(testing::DumpLine(dump, 43).substr(0, 9), "CELL 2 : ");
}

// The handlers of the file keys are the value-set files' (they replace this expectation);
// until then F9 leaves through the closing screen without a question.
TEST(Keys, ExitEndsThroughTheClosingScreen) {
  for (console::Display display : {kEga, kMono}) {
    const testing::Run run =
        RunSheet(std::string(testing::kToGrid) + "<F9><dump><attrs>5", display);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> reports = Reports(run.out);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0].starts_with("#screen mode=text lines="));
    EXPECT_EQ(reports[0].find_first_not_of(" \n", reports[0].find('\n')), std::string::npos);
    std::istringstream attrs(reports[1]);
    std::string line;
    std::getline(attrs, line);
    while (std::getline(attrs, line)) {
      for (std::size_t i = 0; i < line.size(); i += 2) ASSERT_EQ(line[i], '0') << "black";
    }
  }
}

// Ctrl-C on the grid is F9, so a reflex never loses a sheet; while a number is typed, or
// before the grid is up, it is not.
TEST(Keys, CtrlCOnTheGridRunsTheExit) {
  console::FakeFrontEnd front(kEga);
  front.Type("\rUS\r");
  front.PressInterrupt();
  front.Type("5");
  console::Console con(front);
  SheetState state;
  EXPECT_THROW(SheetBody(con, state), console::ProgramEnd);
  ASSERT_EQ(front.keys.size(), 1u) << "the program ended at Ctrl-C";
  EXPECT_EQ(con.Screen().mode, 0);
  EXPECT_EQ(con.Screen().Cell(1, 1).character, ' ');
  EXPECT_EQ(con.Screen().Cell(5, 2).character, ' ');
}

TEST(Keys, CtrlCWhileTypingIsIgnored) {
  console::FakeFrontEnd front(kEga);
  front.Type("\rUS\r1");
  front.PressInterrupt();
  front.Type("2\r");
  console::Console con(front);
  SheetState state;
  EXPECT_THROW(SheetBody(con, state), console::ProgramEnd);
  EXPECT_TRUE(front.keys.empty());
  EXPECT_EQ(state.Values[1], 12.0f);
}

}  // namespace
}  // namespace sheet
