// Everything that takes time (a slide, a wait, a sound cue, a running script) is an Action:
// started by an action manager, updated once per step until it reports that it has finished,
// then deleted by the manager.
#pragma once

#include <cstdint>
#include <string>

class Action {
 public:
  Action() = default;
  virtual void Prepare() = 0;
  virtual void OnStart() {}
  virtual ~Action() = default;
  // One step; non-zero when finished.
  virtual int Update() = 0;
  virtual float Draw(float depth, const float* offset) {
    (void)offset;
    return depth;
  }
  virtual void SetRotation(float radians) { (void)radians; }

  // Stores the target and the owner, then prepares the action.
  Action* Attach(void* newTarget, void* newOwner) {
    target = newTarget;
    owner = newOwner;
    Prepare();
    return this;
  }
  // The picture, sound, music or text name; null empties it.
  void SetName(const char* text) { name = text ? text : ""; }

  void* target = nullptr;
  void* owner = nullptr;
  float rate = 1.0f;
  // The start key while ordered, the start time while timed, then the time it started.
  std::uint32_t startTime = 0;
  float progress = 0;
  // Words for subclasses (durations, flags, values, sometimes addresses): pointer-sized.
  std::intptr_t params[10] = {};
  std::string name;
  std::string secondName;
  float position[4] = {};
  int keepCount = 0;
  int blocking = 1;  // started into the main queue (holds up the next step) or the parallel one
  float alpha = 1.0f;
};

// An action whose update is its Step.
class SteppedAction : public Action {
 public:
  int Update() override { return Step(); }
  float Draw(float depth, const float* offset) override = 0;
  virtual int Step() = 0;
};
