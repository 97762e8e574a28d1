// A value-set file from disk: any file must load or fail cleanly; a failed load leaves the
// values exactly as they were, and whatever loads (NaN and infinities included) must go
// through the report's value formatting without trouble.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/report_lines.h"
#include "files/value_set_file.h"
#include "hydro/values.h"

namespace {

const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path dir = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("ww-value-set-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDirectory(), ignored);
    });
    return path;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = ScratchDirectory();
  {
    std::ofstream out(dir / "FUZZ.SHD", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  console::FileServices files(dir);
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
