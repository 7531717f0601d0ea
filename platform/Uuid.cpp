#include "platform/Uuid.h"

#include <uuid/uuid.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/Debug.h"

namespace platform {

namespace {

std::atomic<bool> g_failing{false};
std::atomic<std::uint64_t> g_fallbackCounter{0};

// A version-4-shaped text from the clock and a counter: unique within the process, which is
// all the game needs of an identity (it compares guids within one inventory and one party).
std::string FallbackText() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t count = ++g_fallbackCounter;
  const std::uint64_t time =
      static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012llx", static_cast<unsigned>(time >> 32),
                static_cast<unsigned>((time >> 16) & 0xFFFF), static_cast<unsigned>(time & 0xFFF),
                static_cast<unsigned>((count >> 48) & 0xFFF),
                static_cast<unsigned long long>(count & 0xFFFFFFFFFFFFull));
  return text;
}

}  // namespace

std::string NewUuidText() {
  uuid_t id;
  uuid_generate_random(id);
  if (g_failing.load() || uuid_is_null(id)) {
    // The original left the identity empty here, so every object made during the failure
    // shared the one empty guid; an item lookup by guid then found the wrong item.
    DebugOutput("uuid: the system generator failed; using a counter-based identity");
    return FallbackText();
  }
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

void SetUuidGeneratorFailingForTest(bool failing) { g_failing.store(failing); }

}  // namespace platform
