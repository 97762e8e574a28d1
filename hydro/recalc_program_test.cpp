#include "hydro/recalc_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "hydro/recalc_program_test_support.h"

namespace hydro {
namespace {

// The program is checked in; what it does is held to the scan by recalc_schedule_test, which
// runs Recalculate, and so the program, against RecalculateByScan on every typed cell.
TEST(RecalcProgram, IsTheScheduleWrittenOut) {
  const std::string path = std::string(WW_SOURCE_DIR) + "/hydro/recalc_program.cpp";
  const std::string expected = test_support::RecalculationProgramText(RecalculationSchedule());
  if (std::getenv("WW_WRITE_RECALC_PROGRAM") != nullptr) {
    std::ofstream(path, std::ios::binary) << expected;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << path;
  std::stringstream text;
  text << file.rdbuf();
  const std::string written = text.str();
  if (written == expected) return;
  std::size_t line = 1;
  for (std::size_t at = 0; at < std::min(written.size(), expected.size()); ++at) {
    if (written[at] != expected[at]) break;
    if (written[at] == '\n') ++line;
  }
  ADD_FAILURE() << path << " differs from the schedule from line " << line
                << "; write it again with WW_WRITE_RECALC_PROGRAM=1";
}

}  // namespace
}  // namespace hydro
