// A screen of the game: updated once per step while on top, drawn while visible, and
// switched in and out of the scene stack through the transition request it fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct InputFrame;
class TextRenderer;

// A transition asked for by a scene. param is a plain integer or the address of a text the
// sender owns, hence pointer-sized.
struct SceneRequest {
  enum Kind { kPush = 1, kChange = 2, kChangeAndPush = 3, kPop = 5, kPopAll = 6, kReenter = 8, kPopTo = 9 };

  int kind = kPop;
  std::string target;
  int extra = 0;
  std::intptr_t param = 0;
  SceneRequest* next = nullptr;  // the scene pushed over the new one (kind 3 only)

  void SetPush(std::string target, int extra, std::intptr_t param);
  void SetChange(std::string target, int extra, std::intptr_t param);
  void SetChangeAndPush(std::string target, int extra, std::intptr_t param);
  void SetPop(std::string target, int extra);
  void SetPopAll(std::string target, int extra);
  void SetPopTo(std::string target, int extra);
  void SetReenter(int extra, std::intptr_t param);
  // After the scene manager has applied it: kind 5, empty target, extra and param 0.
  void Reset();
};

class Scene {
 public:
  Scene() = default;
  virtual void SetState(int state) { state_ = state; }
  virtual int Update(const InputFrame* input) = 0;
  virtual void OnEntered() = 0;
  virtual void ReleaseResources() {}
  virtual ~Scene() = default;
  virtual int Tick();
  virtual void Enter(std::string previousName, std::intptr_t param) = 0;
  virtual void Leave(std::string name) = 0;
  virtual int Draw(float depth, const float* offset) = 0;
  virtual void Pause(std::string name, std::intptr_t param) = 0;
  virtual void Resume(std::string name, std::intptr_t param) = 0;
  virtual std::string GetParamString() { return paramText; }
  virtual SceneRequest* GetRequest() { return &request; }
  virtual void ReservedHook() {}

  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }
  int State() const { return state_; }

  int seeThrough = 0;  // the scene below is drawn too
  int noRender = 0;    // frames showing this scene skip the sprite render
  SceneRequest request;
  SceneRequest secondRequest;
  std::string paramText;
  std::string enteredFrom;
  // Words for derived scenes; the event-script scene keeps its pending-request flag in [0].
  int words[4] = {0, 0, 0, -1};

 protected:
  std::string name_;
  int state_ = 1;
};

// The game's open windows as a layered scene draws them, between its party and its own
// windows. The window system provides it (the game system sets its window stack here);
// without one nothing is drawn.
class WindowLayer {
 public:
  virtual ~WindowLayer() = default;
  virtual void DrawLayer(float depth) = 0;
};
void SetWindowLayer(WindowLayer* layer);
WindowLayer* CurrentWindowLayer();

// The party as a layered scene draws it behind its windows and puts it in place. The game data
// provides it (the game system sets it up for whichever party it holds); without one nothing is
// drawn or placed.
class PartyLayer {
 public:
  virtual ~PartyLayer() = default;
  // Every party member's battle figure, in party order.
  virtual void DrawLayer() = 0;
  // The members at their battle positions (536, 128 + 60 i, facing row 4) and home positions,
  // their mark bits and mirror flags cleared.
  virtual void ResetPositions() = 0;
};
void SetPartyLayer(PartyLayer* layer);
PartyLayer* CurrentPartyLayer();

// A battle-like screen drawn as fixed depth layers.
class LayeredScene : public Scene {
 public:
  LayeredScene();
  ~LayeredScene() override;

  int Draw(float depth, const float* offset) override;
  virtual void SetUp() = 0;
  virtual void DrawBackground(float depth, const float* offset) = 0;
  virtual void DrawField(float depth, const float* offset) = 0;
  virtual void DrawWindows(float depth, const float* offset) = 0;
  // Every party member's battle figure, in party order.
  virtual void DrawParty(float depth, const float* offset);

  // Places the party members at their battle positions (536, 128 + 60 i, facing row 4) and
  // home positions, and clears their mark bits and mirror flags. Nothing without a party.
  void ResetPartyPositions();

  std::intptr_t entryParameter = 0;
  std::unique_ptr<TextRenderer> textRenderer;
};
