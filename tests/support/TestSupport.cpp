/*
 * Gives the tests their scratch folders, file access, control over diagnostics and a way to run
 * the built tools. The objects here change state of the whole process, such as the working folder
 * and the diagnostics switch, and put it back in their destructors. They must therefore end in the
 * reverse order of their making, as scopes ensure.
 */
#include "tests/support/TestSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/Files.h"

namespace testsupport {

ScopedQuietDiagnostics::ScopedQuietDiagnostics() : previous_(platform::DebugOutputEnabled()) {
  platform::SetDebugOutputEnabled(false);
}

ScopedQuietDiagnostics::~ScopedQuietDiagnostics() { platform::SetDebugOutputEnabled(previous_); }

std::string PrintedDiagnostics(const std::function<void()>& fn) {
  const bool previous = platform::DebugOutputEnabled();
  platform::SetDebugOutputEnabled(true);
  // Capturing starts before fn, so whatever fn writes to standard error lands in the result and
  // not on the console.
  testing::internal::CaptureStderr();
  fn();
  std::string printed = testing::internal::GetCapturedStderr();
  platform::SetDebugOutputEnabled(previous);
  return printed;
}

ScratchFolder::ScratchFolder(bool enter) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qarn-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the XXXXXX in place, so tmpl holds the real path
  // afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  if (enter) {
    previousWorkingFolder_ = platform::WorkingFolder();
    platform::SetWorkingFolder(path_);
  }
}

ScratchFolder::~ScratchFolder() {
  // Moves out before the folder is removed; an empty name means it was never entered.
  if (!previousWorkingFolder_.empty()) platform::SetWorkingFolder(previousWorkingFolder_);
  // The error_code overload does not report failures by throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::Native(const std::string& cp932Relative) const {
  auto n = platform::NativePath(cp932Relative);
  if (!n) throw std::runtime_error("name does not convert");
  return path_ + "/" + *n;
}

void ScratchFolder::Write(const std::string& cp932Relative, const std::string& bytes) const {
  std::string p = Native(cp932Relative);
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  WriteAll(p, bytes);
}

std::string ReadAll(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& nativePath, const std::string& bytes) {
  std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + nativePath);
}

std::string Bytes(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

int RunCommand(const std::string& commandLine) {
  int status = std::system(commandLine.c_str());
  // A shell ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ToolPath(const std::string& program) {
  const char* bin = std::getenv("QARN_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/tools/" + program;
}

}  // namespace testsupport
