// A scene that stays where it is put and does nothing: the stand-in the tests register under
// the names the code under test changes and pushes to.
#pragma once

#include <cstdint>
#include <string>

#include "app/Scene.h"

namespace testsupport {

class IdleScene : public Scene {
 public:
  int Update(const InputFrame*) override { return 0; }
  void OnEntered() override {}
  void Enter(std::string, std::intptr_t) override {}
  void Leave(std::string) override {}
  int Draw(float, const float*) override { return 1; }
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
};

}  // namespace testsupport
