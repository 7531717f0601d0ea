// The data archive: its header and entry table, then every stored block the table points at
// (raw or LZSS), as the game reads them when it looks a file up.
#include <algorithm>

#include "app/Archive.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  fuzzsupport::MemoryFile input(data, size);
  const auto entries = Archive::ReadIndex(input.Path());
  if (!entries) return 0;
  platform::ReadFile file(input.Path());
  // A table of many entries pointing at one block reads it once per entry; a few suffice.
  const std::size_t n = std::min<std::size_t>(entries->size(), 64);
  for (std::size_t i = 0; i < n; ++i) {
    const ByteBuffer block = Archive::ReadBlock(file, (*entries)[i].offset);
    unsigned length = 0;
    ByteBuffer utf8;
    AnsiToUtf8(&length, (*entries)[i].name.c_str(), &utf8);
    (void)block;
  }
  return 0;
}
