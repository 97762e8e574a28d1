#include "files/value_set_file.h"

#include <bit>

namespace files {

ValueSetData EncodeValues(const hydro::Values& values) {
  ValueSetData data{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(values[i]);
    for (std::size_t b = 0; b < 4; ++b) {
      data[4 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
  }
  return data;
}

hydro::Values DecodeValues(const ValueSetData& data) {
  hydro::Values values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      bits |= static_cast<std::uint32_t>(data[4 * i + b]) << (8 * b);
    }
    values[i] = std::bit_cast<float>(bits);
  }
  return values;
}

std::string ValueSetFileName(std::string_view value_set_name) {
  return std::string(value_set_name) + std::string(kValueSetExtension);
}

int WriteValueSet(console::FileServices& files, std::string_view file_name,
                  const hydro::Values& values) {
  const ValueSetData data = EncodeValues(values);
  return files.SaveBlock(file_name, console::BlockHeader{kValueSetSegment, kValueSetOffset, 0},
                         data);
}

int ReadValueSet(console::FileServices& files, std::string_view file_name, hydro::Values& values) {
  // The bytes a short length field does not reach keep what the values hold now.
  ValueSetData staged = EncodeValues(values);
  console::BlockHeader header;
  if (int failure = files.LoadBlock(file_name, staged, &header)) return failure;
  values = DecodeValues(staged);
  return 0;
}

}  // namespace files
