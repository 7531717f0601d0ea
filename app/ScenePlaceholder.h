// Stand-in behaviour shared by scenes whose real bodies are not built yet: each shows a
// quad in its own colour with its name and a picture of the "qarn.utx" atlas on it, and
// turns keys into transition requests so the scene stack can be driven from the keyboard.
// (The scene manager's trace records the calls scenes get.)
//   decide (Z): push the scene's next scene      cancel (X): pop
//   C: change to the next scene
//   R: re-enter                                 T: pop to "TITLE"
//   Q: pop all (ends the game)                  P: pop to "ENDING"
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "app/Scene.h"

struct InputFrame;

namespace placeholder {

// The scene's colour (ARGB) by registered name.
std::uint32_t ColourOf(const std::string& name);
// The picture (a sprite of "qarn.utx") a scene shows by registered name.
std::string PictureOf(const std::string& name);
// A quad in the scene's colour over the screen at the depth; inset > 0 leaves a border.
// The name and the picture are drawn on it (DrawNameAndPicture) just in front.
void DrawQuad(const std::string& name, float depth, float inset);
// The scene's name in white text at 16 pixels inside the top-left corner of the quad, and
// its picture with its bottom-right corner 16 pixels inside the quad's bottom-right corner,
// through the game system's text renderer and atlas set (skipped when they are missing).
void DrawNameAndPicture(const std::string& name, float depth, float inset);
// Fills the scene's request from this step's keys; 1 when a request was posted.
int HandleKeys(Scene* scene, const InputFrame* input, const std::string& next);

// The hooks every stand-in scene has in common, over the scene class it builds on (Scene,
// or LayeredScene for those drawn as layers): keys post the requests, the decide key
// pushing next_; entering, leaving, pausing and resuming do nothing of their own; a plain
// scene draws its quad over the whole screen, a layered one keeps its layers. A stand-in
// overrides only what it does differently.
template <class Base = Scene>
class StandInScene : public Base {
 public:
  explicit StandInScene(std::string next = std::string()) : next_(std::move(next)) {}

  int Update(const InputFrame* input) override { return HandleKeys(this, input, next_); }
  void OnEntered() override {}
  void Enter(std::string, std::intptr_t) override {}
  void Leave(std::string) override {}
  int Draw(float depth, const float* offset) override {
    if constexpr (std::is_base_of_v<LayeredScene, Base>) {
      return Base::Draw(depth, offset);
    } else {
      DrawQuad(this->Name(), depth, 0);
      return 1;
    }
  }
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}

 protected:
  std::string next_;  // the scene the decide key pushes
};

}  // namespace placeholder
