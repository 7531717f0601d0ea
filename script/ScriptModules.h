// The script-only waits and what the module functions share with their tests: the area text
// that System.Push and Change hand the next scene.
#pragma once

#include <cstdint>
#include <string>

#include "app/actions/ControlActions.h"

// Script.Wait: done once (game clock - start) > ms; a start still ahead (the call's clock + 1)
// is not yet reached, not a wrap-around to a huge elapsed time.
class ScriptWaitAction : public WaitAction {
 public:
  int Update() override;
};

// Script.KeyWait: done on a move or decide or cancel, or as ScriptWaitAction (ms -1: input only).
class ScriptKeyWaitAction : public WaitInputAction {
 public:
  int Update() override;
};

namespace scriptmodules {

// The area the next field scene reads ("町" until a script changes it); System.Push and
// Change pass its address as the scene parameter.
std::string& AreaText();

}  // namespace scriptmodules
