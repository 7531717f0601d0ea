// A journey's trace for the whole-game checks: every scene the run enters and every name it
// looks up and does not find, one UTF-8 line each, "scene NAME" or "missing KIND NAME", each
// line once. Lines are appended to the file as they first happen (on a scene's entry or a
// failed lookup, never per frame), so a run that breaks off keeps what it saw. While a trace
// lives it observes the scene manager's entries and takes the missing-name reports; the
// observers it replaced are still told, and come back when it goes.
#pragma once

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "app/MissingNames.h"
#include "app/SceneManager.h"

class JourneyTrace {
 public:
  // Appends to the file at that native path; IsOpen tells whether it could be opened (if not,
  // nothing is observed).
  explicit JourneyTrace(const std::string& nativePath, SceneManager* manager = SceneManager::Instance());
  ~JourneyTrace();
  JourneyTrace(const JourneyTrace&) = delete;
  JourneyTrace& operator=(const JourneyTrace&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

 private:
  void Add(const std::string& line);

  SceneManager* manager_;
  std::FILE* file_ = nullptr;
  std::mutex lock_;  // music may be looked up off the game's thread
  std::set<std::string> written_;
  SceneManager::EnterObserver previousObserver_;
  MissingNameSink previousSink_;
};
