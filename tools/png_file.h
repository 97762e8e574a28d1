#pragma once
// Pictures as PNG files.
//
// Reading: an indexed PNG's indices are the attributes (0-15; its palette's colours are not
// looked at); in any other PNG each pixel becomes the attribute of the default palette nearest
// its colour, a translucent pixel first laid over black.
// Writing: an indexed PNG whose indices are the attributes and whose palette is the default
// palette's 16 colours, so that reading it back gives the same picture.

#include <filesystem>

#include "tools/picture.h"

namespace tools {

// Throws PictureError for a file that is not a PNG, is damaged, is larger than the screen, or
// has an index above 15.
Picture ReadPng(const std::filesystem::path& path);

// Replaces the file crash-safely; throws OutputError.
void WritePng(const std::filesystem::path& path, const Picture& picture);

}  // namespace tools
