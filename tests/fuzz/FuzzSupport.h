// Shared by the fuzz targets: the bytes of one input as a file the readers can open by path,
// and the set-up every target does once. The same sources build the libFuzzer targets (clang,
// tools/fuzz.sh) and the ctest replays of the corpora (GCC, ReplayMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// An anonymous in-memory file holding the input; Path() opens it like any file on disk. No
// folder is touched, so targets run side by side and leave nothing behind.
class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Silences the diagnostics damaged inputs provoke by the million (QARN_FUZZ_VERBOSE=1 keeps
// them, for looking at one input) and points the data and save folders at an empty scratch
// folder, so no target reads the developer's own files.
void SetUpOnce();

}  // namespace fuzzsupport
