// Identities for characters and items: new random UUIDs in their 36-character text form
// (8-4-4-4-12 lower-case hexadecimal digits joined by hyphens).
#pragma once

#include <string>

namespace platform {

// A new identifier text. Never empty: when the system generator gives nothing usable, the
// text is made from a process-wide counter and the clock instead, so two calls never return
// the same text within one run.
std::string NewUuidText();

// Tests: make the system generator count as failed, to reach the fallback.
void SetUuidGeneratorFailingForTest(bool failing);

}  // namespace platform
