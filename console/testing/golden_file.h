#pragma once
// Golden files: output compared with a file kept under the tests' testdata/. They are
// rewritten only on purpose: WW_UPDATE_GOLDEN=1 writes them anew (review the diff before
// committing them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/testing/file_bytes.h"

namespace console::testing {

inline bool UpdatingGoldenFiles() {
  const char* update = std::getenv("WW_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// Compares `actual` with the golden screen at `path`; when updating, writes it instead.
inline void ExpectGolden(const std::filesystem::path& path, const std::string& actual) {
  if (UpdatingGoldenFiles()) {
    WriteBytes(path, actual);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden screen " << path << " (run with WW_UPDATE_GOLDEN=1 to make it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "golden screen " << path;
}

}  // namespace console::testing
