// Pictures go through the graphics screen's own capture and draw, so that a picture made
// here is exactly what the programs' screen puts back.

#include "tools/picture.h"

#include <limits>
#include <string>

#include "console/graphics.h"

namespace tools {
namespace {

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    throw PictureError("a picture of " + SizeText(width, height) + " pixels has no pixels");
  }
  if (width > kMaxPictureWidth || height > kMaxPictureHeight) {
    throw PictureError("a picture of " + SizeText(width, height) +
                       " pixels is larger than the screen (" +
                       SizeText(kMaxPictureWidth, kMaxPictureHeight) + ")");
  }
}

std::vector<std::uint16_t> Words(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint16_t> words((bytes.size() + 1) / 2, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    words[i / 2] = static_cast<std::uint16_t>(words[i / 2] | bytes[i] << (8 * (i % 2)));
  }
  return words;
}

}  // namespace

std::vector<std::uint8_t> ImageBufferBytes(const Picture& picture) {
  CheckSize(picture.width, picture.height);
  console::ScreenModel screen;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      screen.pixels[static_cast<std::size_t>(y * console::kGraphicsWidth + x)] =
          picture.At(x, y) & 0x0F;
    }
  }
  const std::size_t size = console::ImageBytes(picture.width, picture.height);
  std::vector<std::uint16_t> words((size + 1) / 2, 0);
  if (console::Graphics(screen).GetImage(0, 0, picture.width - 1, picture.height - 1, words) != 0) {
    throw std::logic_error("the screen refused a capture of " +
                           SizeText(picture.width, picture.height));
  }
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(words[i / 2] >> (8 * (i % 2)));
  }
  return bytes;
}

Picture PictureFromImageBuffer(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) {
    throw PictureError("the picture data (" + std::to_string(bytes.size()) +
                       " bytes) is too short to hold its width and height");
  }
  const int width = bytes[0] | bytes[1] << 8;
  const int height = bytes[2] | bytes[3] << 8;
  CheckSize(width, height);
  const std::size_t needed = console::ImageBytes(width, height);
  if (bytes.size() < needed) {
    throw PictureError("the picture data is cut short: a picture of " + SizeText(width, height) +
                       " pixels needs " + std::to_string(needed) + " bytes, there are " +
                       std::to_string(bytes.size()));
  }
  console::ScreenModel screen;
  const std::vector<std::uint16_t> words = Words(bytes.first(needed));
  if (console::Graphics(screen).PutImage(0, 0, words) != 0) {
    throw std::logic_error("the screen refused a picture of " + SizeText(width, height));
  }
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.At(x, y) = screen.Pixel(x, y);
  }
  return picture;
}

console::Rgb DefaultColour(int attribute) {
  return console::DisplayColourRgb(console::kDefaultPalette[static_cast<std::size_t>(attribute)]);
}

std::uint8_t NearestAttribute(console::Rgb colour) {
  std::uint8_t best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int attribute = 0; attribute < 16; ++attribute) {
    const console::Rgb candidate = DefaultColour(attribute);
    const int dr = candidate.r - colour.r, dg = candidate.g - colour.g, db = candidate.b - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<std::uint8_t>(attribute);
    }
  }
  return best;
}

}  // namespace tools
