/*
 * Gives path-based readers an input held in memory, by way of a memfd named through /proc/self/fd,
 * so a path works only while its MemoryFile lives.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Debug.h"
#include "platform/Files.h"

namespace fuzzsupport {

MemoryFile::MemoryFile(const std::uint8_t* data, std::size_t size) {
  fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd_ < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  std::size_t done = 0;
  // write may take fewer bytes than asked, so each round goes on from done.
  while (done < size) {
    const ssize_t n = write(fd_, data + done, size - done);
    if (n <= 0) {
      std::perror("write");
      std::abort();
    }
    done += static_cast<std::size_t>(n);
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) close(fd_);
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* verbose = std::getenv("QARN_FUZZ_VERBOSE");
  platform::SetDebugOutputEnabled(verbose && verbose[0] == '1');
  // Static because mkdtemp fills in the name in place and the exit handler still reads it after
  // this function has returned.
  static char folder[] = "/tmp/qarn-fuzz-XXXXXX";
  if (mkdtemp(folder)) {
    platform::SetWorkingFolder(folder);
    platform::SetAppDataFolder(folder);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
}

}  // namespace fuzzsupport
