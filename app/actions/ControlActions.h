// The small steps of a timeline: waits, script resumes, values, counters, flags, character
// changes, the clear colour, sounds, music and text. Most finish on their first update; an
// action that writes through a missing target does nothing and still finishes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Action.h"

class ActionManager;
class Character;
class TextRenderer;
class Window;

// Finished when elapsed ms exceed A (unsigned: 0xFFFFFFFF never ends).
class WaitAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// Finished on a move or decide or cancel, or when elapsed ms exceed A (-1: never).
class WaitInputAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// A script coroutine as the script host will provide it.
class ScriptCoroutine {
 public:
  virtual ~ScriptCoroutine() = default;
  // Runs the script on to its next yield; non-zero when the script has ended.
  virtual int Resume() = 0;
  virtual void* GetThread() = 0;
};

class ScriptAction : public Action {
 public:
  explicit ScriptAction(std::unique_ptr<ScriptCoroutine> coroutine = nullptr);
  void Prepare() override {}
  int Update() override;
  void* GetThread() const;
  std::unique_ptr<ScriptCoroutine> context;  // deleted with the action
};

// Removes the front of the std::deque<int> (or other list) behind the target, through a
// caller-given remover.
class PopQueueAction : public Action {
 public:
  void Prepare() override {}
  template <typename List>
  static void PopFront(void* list) {
    auto* l = static_cast<List*>(list);
    if (!l->empty()) l->pop_front();
  }
  // Binds the action to a list type.
  template <typename List>
  PopQueueAction* SetupFor(List* list) {
    target = list;
    pop_ = &PopFront<List>;
    return this;
  }
  int Update() override;

 private:
  void (*pop_)(void*) = nullptr;
};

class RemoveActionAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;  // target: the manager; owner: the action or null
};

class FrameSequenceAction : public Action {
 public:
  void Prepare() override {}
  FrameSequenceAction* Init(Character* character, const int* values, int count, int intervalMs);
  void OnStart() override;
  int Update() override;
  std::deque<int> values;
  std::uint32_t interval = 0, lastTime = 0, gathered = 0;
};

class PulseFrameSequenceAction : public FrameSequenceAction {
 public:
  int Update() override;
};

class SetIntAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// Fades a float between 0 and 1 at the speed that takes it from one end to the other in 200 ms.
class FadeValueAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
  float from = 0, to = 1;
};

class SetTextAction : public Action {
 public:
  void Prepare() override {}
  SetTextAction* Setup(Action* other, const char* text);
  int Update() override;
};

class SetCounterAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class AddCounterAction : public Action {
 public:
  AddCounterAction* Setup(const char* counter, int value) {
    SetName(counter);
    params[0] = value;
    return this;
  }
  void Prepare() override {}
  int Update() override;
};

class SubtractCounterAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// Mode A: 0 clears the effect flags (and the rotation when it was on), 1 sets bits B, 2 flips
// bits B when any of them is set.
class FlagBitsAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class SetValueAction : public Action {
 public:
  void Prepare() override {}
  SetValueAction* Setup(Character* character, const int* value);
  int Update() override;
  virtual void Apply(Character& character, int value) = 0;
};

class SetFallenFlagAction : public SetValueAction {
 public:
  void Apply(Character& character, int value) override;
};

class SetMirrorFlagAction : public SetValueAction {
 public:
  void Apply(Character& character, int value) override;
};

class GreyOutAction : public SetValueAction {
 public:
  void Apply(Character& character, int value) override;
};

class SetMarkBitsAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// The mark bits of a character, or the keep count of an action (0 lets the bulk removal take a
// kept action again).
class SetMarkWordAction : public SetMarkBitsAction {
 public:
  SetMarkWordAction* SetupFor(Character* character, int value);
  SetMarkWordAction* SetupFor(Action* action, int value);
  int Update() override;
  bool onAction = false;
};

class HideCharacterAction : public SteppedAction {
 public:
  void Prepare() override {}
  HideCharacterAction* Setup(Character* character, void* hideOwner);
  int Step() override;
  float Draw(float depth, const float*) override { return depth; }
};

// The character changes; A (and B) as the class says.
class CharacterChangeAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
  virtual void Apply(Character& character) = 0;
};
class DamageAction : public CharacterChangeAction {
 public:
  void Apply(Character& character) override;
};
class HealHpAction : public CharacterChangeAction {
 public:
  void Apply(Character& character) override;
};
class HealMpAction : public CharacterChangeAction {
 public:
  void Apply(Character& character) override;
};
class SpendMpAction : public CharacterChangeAction {
 public:
  void Apply(Character& character) override;
};
class StatusEffectAction : public CharacterChangeAction {
 public:
  void Apply(Character& character) override;
};
class RecoverAllAction : public CharacterChangeAction {
 public:
  void Apply(Character& character) override;
};

// The graphics clear colour: alternated for 41 updates; restored when deleted.
class ClearColorBlinkAction : public Action {
 public:
  void Prepare() override {}
  ~ClearColorBlinkAction() override;
  ClearColorBlinkAction* Setup(const std::uint32_t* colour);
  int Update() override;
  std::uint32_t colourA = 0, colourB = 0;
  int count = 40;
};

class ClearColorPulseAction : public Action {
 public:
  void Prepare() override {}
  ~ClearColorPulseAction() override;
  ClearColorPulseAction* Setup(int frames, std::uint32_t colourA, std::uint32_t colourB);
  int Update() override;
  std::uint32_t colourA = 0, colourB = 0, saved = 0;
  int count = 0;
};

class PlaySoundAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class StopSoundAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

// A = -1: stop, then play the name B times; A = 0: stop; otherwise nothing.
class MusicAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class MusicChangeAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class TextAction : public Action {
 public:
  void Prepare() override {}
  TextAction* Setup(TextRenderer* renderer, void* textOwner, const char* text, const float point[2], std::uint32_t rgb,
                    int anchorFlags, const float* scale);
  int Update() override { return 0; }
  float Draw(float depth, const float* offset) override;
  TextRenderer* renderer = nullptr;
  float point[2] = {}, scale[2] = {1, 1};
  std::uint32_t rgb = 0xFFFFFF;
  int anchor = 0;
  float textDepth = 0.55f;  // the layer-1 depth; a caption over a layer-1 picture comes nearer
};

// The sound-effect file of a name from the game's list, else the name itself.
std::string SoundFileOf(const std::string& soundName);
