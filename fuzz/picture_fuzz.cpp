// A .SCR picture from disk, loaded into the intro's picture buffer and drawn where the intro
// draws its logo: any file must load or fail cleanly, and drawing must never touch memory
// outside the buffer or the screen.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "console/file_services.h"
#include "console/graphics.h"
#include "console/screen_model.h"

namespace {

const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path dir = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("ww-picture-fuzz-" + std::to_string(::getpid()));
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
    std::ofstream out(dir / "FUZZ.SCR", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  console::FileServices files(dir);
  std::vector<std::uint16_t> gfile(25000, 0);
  console::BlockHeader header;
  auto bytes = std::as_writable_bytes(std::span(gfile));
  const int failure = files.LoadBlock(
      "FUZZ.SCR", std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), &header);
  if (failure == 0) {
    console::ScreenModel model;
    model.mode = 9;
    console::Graphics graphics(model);
    graphics.PutImage(90, 30, gfile);
    graphics.PutImage(1, 200, gfile);
    graphics.GetImage(0, 206, 639, 276, gfile);
  }
  return 0;
}
