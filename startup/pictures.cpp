// The .SCR pictures and the two captured screen areas.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "startup/intro.h"
#include "startup/intro_steps.h"

namespace startup {

bool LoadPicture(console::Console& console, const std::string& file,
                 std::vector<std::uint16_t>& buffer) {
  const std::optional<console::BlockHeader> header =
      console.ReadBlockHeader(file, /*search_data=*/true);
  if (!header) return false;
  if (header->length > buffer.size() * 2) return false;

  std::vector<std::uint8_t> bytes(header->length);
  if (!console.LoadBlock(file, bytes, /*search_data=*/true)) return false;
  // The buffer is a row of 16-bit little-endian words; a picture of odd length leaves the
  // high byte of its last word as it was.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint16_t& word = buffer[i / 2];
    if (i % 2 == 0) {
      word = static_cast<std::uint16_t>((word & 0xFF00) | bytes[i]);
    } else {
      word = static_cast<std::uint16_t>((word & 0x00FF) | (bytes[i] << 8));
    }
  }
  return true;
}

void CaptureNameArea(console::Console& console, IntroShared& intro) {
  if (intro.EgaColour) console.GetImage(0, 206, 639, 276, intro.GFILE);
}

void SAVEPROMPT(console::Console& console, IntroShared& intro) {
  if (intro.EgaColour) console.GetImage(128, 318, 332, 334, intro.PROMPTBUF);
}

void SHOWPROMPT(console::Console& console, IntroShared& intro) {
  if (intro.EgaColour) console.PutImage(210, 200, intro.PROMPTBUF);
}

}  // namespace startup
