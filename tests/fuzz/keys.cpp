// The --keys file of timed key presses: "FRAME KEY down|up" per line.
#include <string>
#include <vector>

#include "app/Shell.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::SetUpOnce();
  fuzzsupport::MemoryFile input(data, size);
  std::vector<KeyEvent> keys;
  std::string error;
  ReadKeyFile(input.Path(), &keys, &error);
  return 0;
}
