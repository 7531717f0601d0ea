// Helpers shared by the tests: scratch folders, small file utilities, quiet diagnostics.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes. With enter set it is also the working folder meanwhile.
class ScratchFolder {
 public:
  explicit ScratchFolder(bool enter = false);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Native path of a CP932 relative name inside the folder ("\" and "/" both separate).
  std::string Native(const std::string& cp932Relative) const;
  // Writes a file (CP932 relative name), creating folders on the way.
  void Write(const std::string& cp932Relative, const std::string& bytes) const;

 private:
  std::string path_;
  std::string previousWorkingFolder_;
};

// Silences the game's diagnostics while it lives and then restores the state it found,
// also when a failed assertion leaves the scope early. As a fixture member it covers
// SetUp, the test and TearDown.
class ScopedQuietDiagnostics {
 public:
  ScopedQuietDiagnostics();
  ~ScopedQuietDiagnostics();
  ScopedQuietDiagnostics(const ScopedQuietDiagnostics&) = delete;
  ScopedQuietDiagnostics& operator=(const ScopedQuietDiagnostics&) = delete;

 private:
  bool previous_;
};

// Runs fn with the game's diagnostics on and gives back what it printed on standard error;
// the diagnostics state is restored afterwards.
std::string PrintedDiagnostics(const std::function<void()>& fn);

std::string ReadAll(const std::string& nativePath);
void WriteAll(const std::string& nativePath, const std::string& bytes);
std::string Bytes(const std::vector<unsigned char>& v);
// Runs a shell command line; returns its exit status.
int RunCommand(const std::string& commandLine);
// Folder of the built programs (the build folder's tools/).
std::string ToolPath(const std::string& program);

}  // namespace testsupport
