// The timed actions that drive the screen door: open and close, the panels, blinks,
// captions, shakes, and the cut-in roulette that picks the star picture.
#pragma once

#include "app/Action.h"

class ActionManager;

class DoorAction : public Action {
 public:
  void Prepare() override {}
  // Rolls a new cut-in pattern.
  DoorAction* Setup(int open);
  int Update() override;
};

// which: 0 every panel, 1 to 4 clockwise from the top left (panels 0, 2, 3, 1), else none.
int DoorPanelOfNumber(int which);

class DoorPanelCloseAction : public Action {
 public:
  void Prepare() override {}
  DoorPanelCloseAction* Setup(int which);
  int Update() override;
};

class DoorPanelOpenAction : public Action {
 public:
  void Prepare() override {}
  DoorPanelOpenAction* Setup(int which);
  int Update() override;
};

class DoorBlinkAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;  // A: the frame count
};

class DoorCaptionAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class ClearCutInAction : public Action {
 public:
  void Prepare() override {}
  int Update() override;
};

class DoorPanelShakeAction : public Action {
 public:
  void Prepare() override {}
  DoorPanelShakeAction* Setup(int seconds, int panel, float amplitude);
  int Update() override;
  float angle[2] = {}, speed[2] = {};
  int seconds = 0, panel = -1;
  float amplitude = 0;
};

class DoorRattleShakeAction : public DoorPanelShakeAction {
 public:
  void OnStart() override;
};

// Lights the screen quarters in turn, ever faster, until a key is pressed; then slows, blinks
// the chosen quarter and writes its cut-in picture to the counter "STAR".
class CutInRouletteAction : public Action {
 public:
  void Prepare() override {}
  CutInRouletteAction* Setup(int startStep);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  int step = 0;
  float interval = 0.25f;
  int phase = 0;
  int blinkCount = 0;
};

// Four panel shakes in the parallel queue and the rattle sound at the step; step + 1.
int CreateDoorRattleNotice(ActionManager* manager, int step, int seconds, int amplitude);
// The flash sound and a 100-frame door blink in the timed queue after delayMs; delayMs.
int CreateDelayedDoorFlashNotice(ActionManager* manager, int delayMs);
