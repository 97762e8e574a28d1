#pragma once
// What sentryvu's tests share: a whole run on the headless front end (in-process, in an empty
// directory and with no data directory, so no intro picture is found), the reports of a run
// split up and read back cell by cell, and golden screens under statusdemo/testdata/.
//
// Golden screens are rewritten only on purpose: WW_UPDATE_GOLDEN=1 writes the files anew
// (review the diff before committing them).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/failure.h"
#include "console/headless/headless_front_end.h"
#include "console/headless/key_script.h"
#include "statusdemo/status_demo.h"

namespace statusdemo::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "statusdemo-test-XXXXXX").string();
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

struct Run {
  int status = -1;
  std::string out;  // the reports of the script, in order
};

// Runs `body` (the whole program by default) against the key script.
inline Run RunHeadless(std::string_view script, console::Display display = kEga,
                       const std::function<void(console::Console&)>& body = {}) {
  TempDir dir;
  console::HeadlessOptions options;
  options.display = display;
  options.script = console::ParseKeyScript(script);
  std::ostringstream out;
  console::HeadlessFrontEnd front(options, out);
  Run run;
  {
    console::Console con(front, console::ConsoleOptions{"", dir.Path(), {}});
    try {
      if (body) {
        body(con);
      } else {
        StatusShared state;
        SentryvuBody(con, state);
      }
    } catch (const console::ProgramEnd& end) {
      run.status = end.status;
    }
    // The reports after the last key run against the final screen, which the console owns.
    front.Finish();
  }
  run.out = out.str();
  return run;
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

// The lines of a report after its header: screen lines of a <dump> (UTF-8) or of <attrs>.
inline std::vector<std::string> Body(const std::string& report) {
  std::vector<std::string> lines;
  std::istringstream in(report);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

inline std::string Header(const std::string& report) {
  return report.substr(0, report.find('\n'));
}

// The glyphs of a dumped line, one string each, so that columns count from 1 as on screen.
inline std::vector<std::string> Glyphs(const std::string& utf8_line) {
  std::vector<std::string> glyphs;
  for (std::size_t i = 0; i < utf8_line.size();) {
    const auto byte = static_cast<unsigned char>(utf8_line[i]);
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    glyphs.push_back(utf8_line.substr(i, length));
    i += length;
  }
  return glyphs;
}

// Columns first..first+count-1 (from 1) of a dumped line.
inline std::string Columns(const std::string& utf8_line, int first, int count) {
  const std::vector<std::string> glyphs = Glyphs(utf8_line);
  std::string text;
  for (int c = first; c < first + count && c <= static_cast<int>(glyphs.size()); ++c)
    text += glyphs[c - 1];
  return text;
}

// The "bf" pair of hex digits (background, foreground) of a column of an <attrs> line.
inline std::string AttrAt(const std::string& attrs_line, int column) {
  return attrs_line.substr(static_cast<std::size_t>(column - 1) * 2, 2);
}

inline std::filesystem::path GoldenPath(const std::string& name) {
  return std::filesystem::path(WW_STATUSDEMO_TESTDATA) / (name + ".screen");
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

}  // namespace statusdemo::testing
