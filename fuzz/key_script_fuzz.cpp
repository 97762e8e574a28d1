// The key-script reader must turn any text into tokens or a KeyScriptError, never crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto breaks : {console::LineBreaks::AreKeys, console::LineBreaks::Ignored}) {
    try {
      console::ParseKeyScript(text, breaks);
    } catch (const console::KeyScriptError&) {
    }
  }
  return 0;
}
