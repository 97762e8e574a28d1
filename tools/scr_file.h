#pragma once
// .SCR files: a block file (0xFD, segment, offset, length, then the data) whose data is an
// image buffer. Read and written through the console's block-file services, as the programs
// read them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "console/file_services.h"

namespace tools {

struct ScrFile {
  console::BlockHeader header;
  std::vector<std::uint8_t> data;  // the header's length in bytes
};

// Throws PictureError when the file cannot be read, is not a block file, or is shorter than
// its header says.
ScrFile ReadScrFile(const std::filesystem::path& path);

// Replaces the file, crash-safely, with a block file holding the data. Throws OutputError.
void WriteScrFile(const std::filesystem::path& path, std::span<const std::uint8_t> data);

}  // namespace tools
