// The pieces of the what-if runs: sweep points, --show lists, case lines and design checks.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "commands/case_lines.h"
#include "commands/site_input.h"
#include "console/testing/temp_dir.h"
#include "engineering/design_checks.h"
#include "engineering/site_entries.h"
#include "engineering/sweep_axis.h"
#include "hydro/values.h"
#include "output/cell_columns.h"

namespace commands {

using namespace engineering;
using namespace output;
namespace {

std::vector<std::string> Points(const SweepAxis& axis) {
  std::vector<std::string> texts;
  for (std::int64_t i = 0; i < axis.count; ++i) texts.push_back(axis.PointText(i));
  return texts;
}

TEST(SweepAxis, PointsLandOnTheDecimalsGiven) {
  struct Case {
    const char* argument;
    std::vector<std::string> points;
  } cases[] = {
      {"13=0:1:0.25", {"0", "0.25", "0.5", "0.75", "1"}},
      {"13=0:0.3:0.1", {"0", "0.1", "0.2", "0.3"}},  // 0.1 steps land exactly
      {"9=10:0:-2.5", {"10", "7.5", "5", "2.5", "0"}},
      {"9=-1:1:0.50", {"-1", "-0.5", "0", "0.5", "1"}},
      {"22=5:5:1", {"5"}},
      {"22=4:13:3", {"4", "7", "10", "13"}},
      {"22=4:14:3", {"4", "7", "10", "13"}},  // the last point stays at or before TO
  };
  for (const Case& c : cases) {
    const SweepAxis axis = ParseSweep(c.argument);
    EXPECT_EQ(Points(axis), c.points) << c.argument;
  }
  EXPECT_DOUBLE_EQ(ParseSweep("13=0:1:0.25").PointValue(3), 0.75);
}

TEST(SweepAxis, BadSweepsNameTheirCulprit) {
  struct Case {
    const char* argument;
    const char* says;
  } cases[] = {
      {"13=1:10:0", "step of --sweep '13=1:10:0' is 0"},
      {"13=10:1:1", "wrong sign"},
      {"13=1:10:-1", "wrong sign"},
      {"13=0:10000000:0.001", "more than 10000000"},
      {"13=0:1000:0.0001", "more than 10000000"},  // 10000001 points
      {"57=1:2:1", "cell '57'"},
      {"13=1:2", "not CELL=FROM:TO:STEP"},
      {"13=1:2:1:4", "not CELL=FROM:TO:STEP"},
      {"13=1e3:2:1", "FROM '1e3'"},
      {"13=1:2:", "STEP ''"},
      {"13=0:100000:1", "'100000'"},
      {"13=-10000:0:1", "'-10000'"},
      {"13=9999:9999.5:0.000001", "8 characters"},
  };
  for (const Case& c : cases) {
    try {
      ParseSweep(c.argument);
      ADD_FAILURE() << c.argument << " was accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos)
          << c.argument << ": " << error.what();
    }
  }
  EXPECT_EQ(ParseSweep("13=0:999.9999:0.0001").count, 10'000'000);
}

TEST(CellList, ListsAndRangesInOrder) {
  EXPECT_EQ(ParseCellList("13,40-42,0"), (std::vector<int>{13, 40, 41, 42, 0}));
  EXPECT_EQ(ParseCellList("56"), (std::vector<int>{56}));
  for (const char* bad : {"57", "3-1", "", "1,,2", "x", "-3", "1-"}) {
    EXPECT_THROW(ParseCellList(bad), UsageError) << bad;
  }
  EXPECT_EQ(ColumnHeader(13, hydro::kImperialGallonFactor), "13 Flow,GPM (UK gal/min)");
  EXPECT_EQ(ColumnHeader(1, hydro::kUsGallonFactor), "1 Slope,\u00b0 (deg)");
  EXPECT_EQ(ColumnHeader(15, hydro::kUsGallonFactor), "15 CUSECS (ft3/s)");
}

struct LinesRun {
  std::vector<std::string> lines;
  std::vector<long> numbers;
  int too_long = 0;
  int waits = 0;
};

LinesRun ReadLines(const std::string& input) {
  const console::test_support::TempDir dir("case-lines");
  const std::string path = (dir.Path() / "in").string();
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
  }
  LinesRun run;
  const int fd = open(path.c_str(), O_RDONLY);
  CaseLines lines(fd, [&run] { ++run.waits; });
  std::string_view line;
  long number = 0;
  for (;;) {
    const CaseLines::Status status = lines.Next(line, number);
    if (status == CaseLines::Status::kEnd) break;
    if (status == CaseLines::Status::kTooLong) {
      ++run.too_long;
      run.lines.push_back("<too long>");
    } else {
      run.lines.emplace_back(line);
    }
    run.numbers.push_back(number);
  }
  close(fd);
  return run;
}

TEST(CaseLines, SkipsCommentsAndBlanksAndRefusesOverlongLines) {
  const std::string overlong(kMaxCaseLineBytes + 1, '1');
  const std::string longest(kMaxCaseLineBytes, '2');
  const LinesRun run = ReadLines("9=100\r\n\n   \n# a comment\n  # indented\n" + overlong + "\n" +
                                 longest + "\n" + overlong + overlong + "\n13=5 22=6");
  EXPECT_EQ(run.lines, (std::vector<std::string>{"9=100\r", "<too long>", longest, "<too long>",
                                                 "13=5 22=6"}));
  EXPECT_EQ(run.numbers, (std::vector<long>{1, 6, 7, 8, 9}));
  EXPECT_GE(run.waits, 1);
  std::vector<CaseEntry> entries = {CaseEntry{.cell = 9, .number = 1.0f, .argument = "9=1"}};
  ParseCaseLine(" 13=5\t22=6 \r", entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].cell, 22);
  EXPECT_EQ(entries[1].argument, "22=6");
  EXPECT_THROW(ParseCaseLine("13=5 x", entries), UsageError);
  // Each line overwrites the entries of the line before in place: fewer, shorter, after a
  // refused line, more again.
  const auto parsed = [&entries](std::string_view line) {
    ParseCaseLine(line, entries);
    std::vector<std::string> seen;
    for (const CaseEntry& entry : entries) {
      seen.push_back(std::to_string(entry.cell) + "|" + std::string(entry.argument) + "|" +
                     std::to_string(entry.number) + (entry.plain ? "" : "|not plain"));
    }
    return seen;
  };
  EXPECT_EQ(parsed("13=12345.67 22=8 29=400"),
            (std::vector<std::string>{"13|13=12345.67|12345.669922", "22|22=8|8.000000",
                                      "29|29=400|400.000000"}));
  EXPECT_EQ(parsed("34=7"), (std::vector<std::string>{"34|34=7|7.000000"}));
  EXPECT_THROW(ParseCaseLine("9=1 9=123456789", entries), UsageError);
  EXPECT_EQ(parsed("1=-5 2=1.2.3"),
            (std::vector<std::string>{"1|1=-5|-5.000000", "2|2=1.2.3|1.200000|not plain"}));
  EXPECT_EQ(parsed(""), std::vector<std::string>{});
}

// A case line's entry reads as ParseEntry reads the argument: the same cell and number (bit
// for bit), the same plainness, and refused exactly when ParseEntry refuses it, with its
// message. Borders by hand, then random tokens of the characters that matter.
TEST(CaseLines, EntriesReadAsParseEntryReadsThem) {
  const auto check = [](const std::string& token) {
    std::vector<CaseEntry> entries;
    std::string fast_error, slow_error;
    try {
      ParseCaseLine(token, entries);
    } catch (const UsageError& error) {
      fast_error = error.message();
    }
    Entry slow;
    try {
      slow = ParseEntry(token);
    } catch (const UsageError& error) {
      slow_error = error.message();
    }
    ASSERT_EQ(fast_error, slow_error) << token;
    if (!slow_error.empty()) return;
    ASSERT_EQ(entries.size(), 1u) << token;
    EXPECT_EQ(entries[0].cell, slow.cell) << token;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(entries[0].number),
              std::bit_cast<std::uint32_t>(slow.number))
        << token;
    EXPECT_EQ(entries[0].plain, IsPlainNumber(slow.text)) << token;
    EXPECT_EQ(entries[0].argument, token);
  };
  for (const char* token :
       {"1=0",         "56=1",         "57=1",         "0=1",         "00=1",        "01=2",
        "123=1",       "13=",          "13=-",         "13=.",        "13=-.",       "13=-0",
        "13=-0.000",   "13=.5",        "13=-.5",       "13=5.",       "13=1.2.3",    "13=5-",
        "13=--5",      "13=99999.99",  "13=99999.995", "13=100000",   "13=-9999.99", "13=-9999.995",
        "13=12345678", "13=123456789", "13=0.1",       "13=0.000001", "13=16777217", "13=x",
        "13=5=3",      "=5",           "a=5",          "13",          "1a=5",        "13==5"}) {
    check(token);
  }
  std::mt19937 random(31);
  constexpr std::string_view kCharacters = "0123456789-..";
  for (int i = 0; i < 200000; ++i) {
    std::string token = std::to_string(1 + random() % 60) + "=";
    const std::size_t length = random() % 10;
    for (std::size_t k = 0; k < length; ++k) token += kCharacters[random() % kCharacters.size()];
    check(token);
  }
}

std::vector<std::string> Fired(const hydro::Values& values) {
  std::vector<std::string> ids;
  for (const Finding& note : RunDesignChecks(values)) ids.push_back(note.id);
  return ids;
}

TEST(DesignChecks, EachRuleFiresPastItsLimitOnly) {
  using Ids = std::vector<std::string>;
  struct Case {
    std::vector<std::pair<int, float>> cells;
    Ids fired;
  } cases[] = {
      {{{21, 10.0f}}, {}},
      {{{21, 10.01f}}, {"friction-loss"}},
      {{{21, 25.0f}}, {"friction-loss"}},
      {{{21, 33.3f}}, {"friction-loss"}},
      {{{21, 33.34f}}, {"friction-loss", "friction-max-power"}},
      {{{21, hydro::kFailureValue}}, {}},
      // 0.125 sqrt(2 g 100 m) = 5.54 m/s
      {{{10, 100.0f}, {32, 5.5f}}, {}},
      {{{10, 100.0f}, {32, 5.6f}}, {"velocity-high"}},
      {{{10, 100.0f}, {32, 0.59f}}, {"velocity-low"}},
      {{{10, 100.0f}, {32, 0.6f}}, {}},
      // A rule with an input missing stays silent; the other rules on the same cells still run.
      {{{32, 9.0f}}, {}},
      {{{10, hydro::kFailureValue}, {32, 0.5f}}, {"velocity-low"}},
      {{{50, 1000.0f}, {37, 10.8f}}, {}},
      // No rule on the jet ratio or the belt speed: neither has a source to cite.
      {{{47, 30.0f}, {41, 1.0f}}, {}},
      {{{51, 40.0f}, {50, 3000.0f}}, {}},
      // The sheet's runaway is always 2.08 times the generator's speed: no rule on it.
      {{{54, 2260.0f}, {55, 1800.0f}}, {}},
      // n sqrt(P) / H^1.25 with P in metric hp: 24.2 and 24.9
      {{{50, 1000.0f}, {37, 10.2f}, {26, 50.0f}}, {}},
      {{{50, 1000.0f}, {37, 10.8f}, {26, 50.0f}}, {"specific-speed"}},
  };
  for (const Case& c : cases) {
    hydro::Values values{};
    for (const auto& [cell, value] : c.cells) values[static_cast<std::size_t>(cell)] = value;
    EXPECT_EQ(Fired(values), c.fired) << "first cell " << c.cells[0].first;
  }
  hydro::Values lossy{};
  lossy[21] = 12.0f;
  EXPECT_EQ(RunDesignChecks(lossy).at(0).message,
            "friction loss 12 % of the gross head: a larger pipe is worth trying");
  for (const DesignCheck& check : DesignChecks()) {
    EXPECT_FALSE(check.threshold.empty() || check.message.empty() || check.source.empty())
        << check.id;
  }
}

}  // namespace
}  // namespace commands
