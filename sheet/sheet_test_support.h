#pragma once
// What the calculator's tests share: a whole run of the program on the headless front end
// (in-process, in an empty directory, so no intro pictures are found), cells and lines read
// back from its screen reports, and golden screens under sheet/testdata/.
//
// Golden screens are rewritten only on purpose: WW_UPDATE_GOLDEN=1 writes the files anew
// (review the diff before committing them).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "console/fake_front_end.h"
#include "console/headless/headless_front_end.h"
#include "console/headless/key_script.h"
#include "hydro/quantity_table.h"
#include "sheet/sheet_program.h"
#include "sheet/sheet_state.h"

namespace sheet::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sheet-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline constexpr console::Display kEga = console::Display::ColourEga;
inline constexpr console::Display kMono = console::Display::TextOnly;

// The keys that take a run to the grid: any key ends the intro, then US gallons.
inline constexpr std::string_view kToGrid = "<Enter>US<Enter>";
inline constexpr std::string_view kToGridImperial = "<Enter>UK<Enter>";

struct Run {
  int status = -1;
  std::string out;   // the reports of the script, in order
  SheetState state;  // as the run left it
};

// A run in `directory`, where the file keys read and write.
inline Run RunSheetIn(const std::filesystem::path& directory, std::string_view script,
                      console::Display display = kEga) {
  console::HeadlessOptions options;
  options.display = display;
  options.script = console::ParseKeyScript(script);
  std::ostringstream out;
  console::HeadlessFrontEnd front(options, out);
  Run run;
  console::Console con(front, console::ConsoleOptions{"", directory, {}});
  try {
    SheetBody(con, run.state);
  } catch (const console::ProgramEnd& end) {
    run.status = end.status;
  }
  // When the program ended by itself, the reports after the last key taken run against its
  // final screen (which the console holds).
  front.Finish();
  run.out = out.str();
  return run;
}

// A run in an empty directory of its own.
inline Run RunSheet(std::string_view script, console::Display display = kEga) {
  TempDir dir;
  return RunSheetIn(dir.Path(), script, display);
}

// The reports of a run, one entry per report, each with its header line.
inline std::vector<std::string> Reports(const std::string& out) {
  std::vector<std::string> reports;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) reports.emplace_back();
    if (!reports.empty()) reports.back() += line + "\n";
  }
  return reports;
}

// Screen line n (from 1) of a <dump> report, as UTF-8.
inline std::string DumpLine(const std::string& dump, int line) {
  std::istringstream in(dump);
  std::string text;
  std::getline(in, text);  // the header
  for (int i = 1; i <= line && std::getline(in, text); ++i) {
  }
  return text;
}

// Columns first..first+count-1 (from 1) of a dumped line; the dump is UTF-8, so count glyphs.
inline std::string Columns(const std::string& utf8_line, int first, int count) {
  std::string result;
  int column = 0;
  for (std::size_t i = 0; i < utf8_line.size();) {
    std::size_t length = 1;
    const auto byte = static_cast<unsigned char>(utf8_line[i]);
    if (byte >= 0xF0) {
      length = 4;
    } else if (byte >= 0xE0) {
      length = 3;
    } else if (byte >= 0xC0) {
      length = 2;
    }
    ++column;
    if (column >= first && column < first + count) result += utf8_line.substr(i, length);
    i += length;
  }
  return result;
}

// The header line of a <dump> report.
inline std::string DumpHeader(const std::string& dump) {
  return dump.substr(0, dump.find('\n'));
}

// What the value field of `cell` shows in a dump of the grid.
inline std::string FieldText(const std::string& dump, bool ega_colour, int cell) {
  const SheetState layout = StateForDisplay(ega_colour);
  return Columns(DumpLine(dump, FieldLine(layout, cell)), FieldColumn(cell), 8);
}

// A console in the text mode of a layout, every cell holding 'x' in 7 on 0.
struct ScreenFixture {
  explicit ScreenFixture(bool ega) : front(ega ? kEga : kMono), state(StateForDisplay(ega)) {
    con.SetTextLines(state.ScreenLines);
    for (int line = 1; line <= state.ScreenLines; ++line) {
      con.Locate(line, 1);
      con.PrintText(std::string(80, 'x'), false);
    }
    hydro::SetDefaultValues(state.Values);
  }
  std::string Line(int line) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
      text += static_cast<char>(con.Screen().Cell(line, column).character);
    }
    return console::Utf8FromCp437(text);
  }
  console::FakeFrontEnd front;
  console::Console con{front};
  SheetState state;
  Sheet sheet{con, state};
};

inline std::filesystem::path GoldenPath(const std::string& name) {
  return std::filesystem::path(WW_SHEET_TESTDATA) / (name + ".screen");
}

// Compares `actual` with the golden file `name`; with WW_UPDATE_GOLDEN=1 rewrites it instead.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::filesystem::path path = GoldenPath(name);
  const char* update = std::getenv("WW_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden screen " << path << " (run with WW_UPDATE_GOLDEN=1 to make it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "golden screen " << path;
}

}  // namespace sheet::testing
