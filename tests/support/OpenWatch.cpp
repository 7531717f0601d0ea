/*
 * Holds an inotify watch on one folder; TakeOpens empties its queue of pending events and counts
 * them.
 */
#include "tests/support/OpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

OpenWatch::OpenWatch(const std::string& folder) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0) watch_ = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
}

OpenWatch::~OpenWatch() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenWatch::TakeOpens(std::string* names) {
  if (fd_ < 0) return 0;
  int count = 0;
  alignas(inotify_event) char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    // The descriptor does not block, so an empty queue makes read fail and ends the loop.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN) {
        ++count;
        if (names && event->len) *names += std::string(event->name) + " ";
      }
      // Events vary in size: the name's padded length follows the fixed header.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return count;
}

}  // namespace testsupport
