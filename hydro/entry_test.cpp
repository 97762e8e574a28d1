#include "hydro/entry.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hydro/test_sheet.h"

namespace hydro {
namespace {

using test_support::Sheet;

TEST(EntryNumber, TheLongestLeadingDecimalNumberIsRead) {
  struct Case {
    const char* text;
    float number;
  };
  for (const Case& c : std::vector<Case>{{"", 0},
                                         {"-", 0},
                                         {".", 0},
                                         {"-.", 0},
                                         {"--5", 0},
                                         {"5-3", 5},
                                         {"1.2.3", 1.2f},
                                         {".5", 0.5f},
                                         {"-.5", -0.5f},
                                         {"5.", 5},
                                         {"007", 7},
                                         {"0.1", static_cast<float>(0.1)},
                                         {"99999.99", 99999.99f},
                                         {"-9999.99", -9999.99f},
                                         {"12345678", 12345678}}) {
    EXPECT_EQ(ReadEntryNumber(c.text), c.number) << '"' << c.text << '"';
  }
  EXPECT_FALSE(std::signbit(ReadEntryNumber("-0")));
  EXPECT_FALSE(std::signbit(ReadEntryNumber("-0.00")));
}

// Short numbers are read by an exact division, longer ones by the general reader: every text
// reads as from_chars reads it, rounded to double and then to single precision.
TEST(EntryNumber, EveryTextReadsAsTheGeneralReaderReadsIt) {
  auto general = [](const std::string& number) {
    double read = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), read);
    const auto single = static_cast<float>(read);
    return single == 0.0f ? 0.0f : single;
  };
  std::mt19937 random(8);
  for (int i = 0; i < 200'000; ++i) {
    std::string number = random() % 2 == 0 ? "-" : "";
    const std::size_t digits = 1 + random() % 24;
    const std::size_t point = random() % (digits + 2);
    for (std::size_t d = 0; d < digits; ++d) {
      if (d == point) number += '.';
      number += static_cast<char>('0' + random() % 10);
    }
    const float ours = ReadEntryNumber(number);
    const float theirs = general(number);
    ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << '"' << number << '"';
  }
}

TEST(EntryRange, EveryLeadingPartOfTheTextMustBeInRange) {
  struct Case {
    const char* text;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{{"99999.99", true},
                                         {"100000", false},
                                         {"123456", false},
                                         {"12345", true},
                                         {"-9999.99", true},
                                         {"-10000", false},
                                         {"-.999", true},
                                         {"5-3", true},
                                         {"", true}}) {
    EXPECT_EQ(TextWithinEntryRange(c.text), c.accepted) << '"' << c.text << '"';
  }
  EXPECT_FALSE(WithinEntryRange(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(WithinEntryRange(std::nextafter(99999.99f, 1e6f)));
  EXPECT_TRUE(WithinEntryRange(99999.99f));
}

// The range test reads only the whole text; typing checks every prefix. Over every text of
// these characters up to 7 long (the range's edges need 6), both give the same answer.
TEST(EntryRange, TheWholeTextDecidesAsEveryPrefixWould) {
  const std::string alphabet = "019.-";
  std::vector<std::string> texts{""};
  for (std::size_t begin = 0; begin < texts.size(); ++begin) {
    if (texts[begin].size() == 7) continue;
    for (char c : alphabet) texts.push_back(texts[begin] + c);
  }
  for (const std::string& text : texts) {
    bool every_prefix = true;
    for (std::size_t length = 1; length <= text.size(); ++length) {
      every_prefix = every_prefix && WithinEntryRange(ReadEntryNumber(text.substr(0, length)));
    }
    ASSERT_EQ(TextWithinEntryRange(text), every_prefix) << '"' << text << '"';
  }
}

TEST(SlopeDisplayRule, SlopesBeyondAFullCircleBecomeWholeDegreesModulo360) {
  struct Case {
    float stored;
    float shown;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c :
       std::vector<Case>{{370.4f, 10},
                         {359.75f, 359.75f},
                         {360, 360},
                         {360.5f, 0},  // halves to even: 360
                         {361.5f, 2},
                         {362.5f, 2},
                         {720, 0},
                         {-370.4f, -10},
                         {-360, -360},
                         {-361.5f, -2},
                         {1e30f, static_cast<float>(std::fmod(double{1e30f}, 360.0))},
                         {inf, inf},
                         {-inf, -inf}}) {
    Values values{};
    values[1] = c.stored;
    ApplySlopeDisplayRule(values);
    EXPECT_EQ(values[1], c.shown) << c.stored;
  }
  Values values{};
  values[1] = nan;
  EXPECT_FALSE(ApplySlopeDisplayRule(values));
  EXPECT_TRUE(std::isnan(values[1]));
}

TEST(Commit, StoresTestsForAChangeReducesTheSlopeAndThenRecalculates) {
  Sheet sheet;
  sheet.Enter(1, "10");
  sheet.state.Pending[5] = sheet.state.Settled[5] = true;
  const std::size_t groups_of_first_entry = sheet.screen.groups.size();
  float seen_before_recalculation = -1;
  std::size_t groups_before_recalculation = 0;
  const CommitResult result = CommitEntry(sheet.values, sheet.state, 1, "370", sheet.screen, [&] {
    seen_before_recalculation = sheet[1];
    groups_before_recalculation = sheet.screen.groups.size();
    EXPECT_FALSE(sheet.state.Settled[5]);
  });
  // 370 differs from the old 10, so it recalculates, with the reduced slope.
  EXPECT_EQ(result.old_value, 10.0f);
  EXPECT_EQ(result.new_value, 10.0f);
  EXPECT_TRUE(result.recalculated);
  EXPECT_TRUE(sheet.state.CellChanged[1]);
  EXPECT_EQ(seen_before_recalculation, 10.0f);
  EXPECT_EQ(groups_before_recalculation, groups_of_first_entry);
  EXPECT_EQ(sheet[1], 10.0f);
}

TEST(Commit, AnUnchangedValueClearsTheFlagsAndDoesNotRecalculate) {
  Sheet sheet;
  sheet.Enter(24, "150");
  EXPECT_TRUE(sheet.screen.groups.empty());
  EXPECT_FALSE(sheet.state.CellChanged[24]);
  sheet.Enter(9, "-");  // reads as 0, the value already held
  EXPECT_TRUE(sheet.screen.groups.empty());
  sheet.Enter(9, "5-3");
  EXPECT_EQ(sheet[9], 5.0f);
  EXPECT_FALSE(sheet.screen.groups.empty());
}

// The what-if cases' commit skips reading back the flags it cleared: it must leave the sheet,
// the engine state and the screen exactly as the commit does, from flags left set before too.
TEST(Commit, TheUnseenCommitLeavesWhatTheCommitLeaves) {
  struct Typed {
    int cell;
    float number;
  };
  // A vertical distance on a level leg (the warning), a head, a flow, a slope over a full
  // circle, the same flow again, a slope on a leg of three distances (the question), a failing
  // diameter.
  const Typed entries[] = {{5, 12}, {9, 100}, {13, 250}, {1, 370}, {13, 250},
                           {3, 40}, {4, 30},  {1, 20},   {22, 0}};
  Sheet seen;
  Sheet unseen;
  seen.state.Pending[5] = unseen.state.Pending[5] = true;
  seen.state.Settled[7] = unseen.state.Settled[7] = true;
  for (const Typed& entry : entries) {
    seen.screen.answers = unseen.screen.answers = {'H'};
    const CommitResult result =
        CommitNumber(seen.values, seen.state, entry.cell, entry.number, seen.screen);
    const bool recalculated =
        CommitNumberUnseen(unseen.values, unseen.state, entry.cell, entry.number, unseen.screen);
    SCOPED_TRACE(testing::Message() << "cell " << entry.cell << " = " << entry.number);
    EXPECT_EQ(recalculated, result.recalculated);
    EXPECT_EQ(std::memcmp(seen.values.data(), unseen.values.data(), sizeof seen.values), 0);
    EXPECT_EQ(seen.state.Pending, unseen.state.Pending);
    EXPECT_EQ(seen.state.Settled, unseen.state.Settled);
    EXPECT_EQ(seen.state.CellChanged, unseen.state.CellChanged);
    EXPECT_EQ(seen.state.DependentRange.first, unseen.state.DependentRange.first);
    EXPECT_EQ(seen.state.DependentRange.last, unseen.state.DependentRange.last);
    EXPECT_EQ(seen.state.TargetCell, unseen.state.TargetCell);
    EXPECT_EQ(seen.state.TypedCell, unseen.state.TypedCell);
    EXPECT_EQ(seen.state.CurrentCell, unseen.state.CurrentCell);
    EXPECT_EQ(seen.state.WarningText, unseen.state.WarningText);
    EXPECT_EQ(seen.screen.groups, unseen.screen.groups);
    EXPECT_EQ(seen.screen.warnings, unseen.screen.warnings);
    EXPECT_EQ(seen.screen.questions, unseen.screen.questions);
  }
  EXPECT_GT(seen.screen.questions, 0);
  EXPECT_FALSE(seen.screen.warnings.empty());
}

}  // namespace
}  // namespace hydro
