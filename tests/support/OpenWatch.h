// Counts the files opened inside one folder, by anyone in this process or another, through the
// kernel's file events: a test that some name never reaches a file checks the opens themselves,
// not only the message that the name was refused.
#pragma once

#include <string>

namespace testsupport {

class OpenWatch {
 public:
  // Watches the folder (native path) from now on; Watching() is false when that failed.
  explicit OpenWatch(const std::string& folder);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Watching() const { return watch_ >= 0; }
  // The opens seen since the watch began (or the last call), with the names opened.
  int TakeOpens(std::string* names = nullptr);

 private:
  int fd_ = -1;
  int watch_ = -1;
};

}  // namespace testsupport
