// Diagnostics for people running the game: the debugger-output channel of the design.
// Text is CP932 and is shown as UTF-8 on standard error.
#pragma once

#include <string_view>

namespace platform {

void DebugOutput(std::string_view cp932Text);
// printf-style; the format and arguments are CP932.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests silence diagnostics they provoke on purpose.
void SetDebugOutputEnabled(bool on);
bool DebugOutputEnabled();

}  // namespace platform
