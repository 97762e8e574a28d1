// A value-set file from disk: any file must load or fail cleanly; a failed load leaves the
// values exactly as they were, and whatever loads (NaN and infinities included) must go
// through the report's value formatting without trouble.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/testing/file_bytes.h"
#include "console/testing/temp_dir.h"
#include "files/report_lines.h"
#include "files/value_set_file.h"
#include "hydro/values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The readers take a file name: each input becomes the one file of a directory of our own.
  static const console::testing::TempDir dir("ww-value-set-fuzz");
  console::testing::WriteBytes(dir.Path() / "FUZZ.SHD",
                               std::string_view(reinterpret_cast<const char*>(data), size));
  console::FileServices files(dir.Path());
  hydro::Values values;
  values.fill(7.0f);
  const hydro::Values before = values;
  if (files::ReadValueSet(files, "FUZZ.SHD", values) != 0 &&
      std::memcmp(values.data(), before.data(), sizeof values) != 0) {
    std::abort();  // a failed load changed the sheet
  }
  for (int cell = 1; cell <= hydro::kCellCount; ++cell) {
    if (files::ValueField(values[cell]).size() != 8) std::abort();
  }
  return 0;
}
