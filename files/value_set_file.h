#pragma once
// The value-set file: a block file of the 57 single-precision values, index 0 (the gallon
// factor) first, each little-endian. 7 header bytes (0xFD, segment, offset 622, length 228)
// and 228 data bytes: 235 bytes in all.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/file_services.h"
#include "hydro/values.h"

namespace files {

inline constexpr std::size_t kValueSetDataBytes = 4 * hydro::kValueCount;  // 228
// Where the value array stood in memory when the file was written; no reader uses either.
inline constexpr std::uint16_t kValueSetSegment = 0x2000;
inline constexpr std::uint16_t kValueSetOffset = 622;
inline constexpr std::string_view kValueSetExtension = ".SHD";

using ValueSetData = std::array<std::uint8_t, kValueSetDataBytes>;

ValueSetData EncodeValues(const hydro::Values& values);
hydro::Values DecodeValues(const ValueSetData& data);

// "SITE1" -> "SITE1.SHD".
std::string ValueSetFileName(std::string_view value_set_name);

// The transfers on their own, for the batch command (the keys go through the console's
// failure routing instead). Both return 0 or a failure number.
//
// Writes the file crash-safely: an earlier file of that name survives any failure.
int WriteValueSet(console::FileServices& files, std::string_view file_name,
                  const hydro::Values& values);
// Reads the whole file before anything of values changes. A length field below 228 replaces
// only that many leading bytes; data beyond 228 bytes is ignored; the type byte, segment and
// offset are not examined.
int ReadValueSet(console::FileServices& files, std::string_view file_name, hydro::Values& values);

}  // namespace files
