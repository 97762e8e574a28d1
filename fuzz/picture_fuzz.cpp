// A .SCR picture from disk, loaded into the intro's picture buffer and drawn where the intro
// draws its logo: any file must load or fail cleanly, and drawing must never touch memory
// outside the buffer or the screen.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "console/file_services.h"
#include "console/graphics.h"
#include "console/screen_model.h"
#include "console/testing/file_bytes.h"
#include "console/testing/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The readers take a file name: each input becomes the one file of a directory of our own.
  static const console::testing::TempDir dir("ww-picture-fuzz");
  console::testing::WriteBytes(dir.Path() / "FUZZ.SCR",
                               std::string_view(reinterpret_cast<const char*>(data), size));
  console::FileServices files(dir.Path());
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
