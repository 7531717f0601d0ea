/*
 * Formats diagnostics and prints them, adding a line end where one is missing; DebugPrintf passes
 * its text to DebugOutput, which checks the on/off switch.
 */
#include "platform/Debug.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Text.h"

namespace platform {
namespace {
std::atomic<bool> g_enabled{true};
}

void DebugOutput(std::string_view cp932Text) {
  if (!g_enabled.load()) return;
  std::string line = Cp932ForDisplay(cp932Text);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
}

void DebugPrintf(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  // Longer messages are cut to 1023 bytes plus the terminator.
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  DebugOutput(buf);
}

void SetDebugOutputEnabled(bool on) { g_enabled.store(on); }

bool DebugOutputEnabled() { return g_enabled.load(); }

}  // namespace platform
