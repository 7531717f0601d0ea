// Short presentation effects: pop-up numbers, full-screen washes, a blinking picture at
// several points, a sliding piece, the white star-notice flash and the button-mash lottery.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/Action.h"

class ActionManager;
class Character;

// A number that hops twice over a unit, one digit picture per decimal digit.
class NumberPopupBase : public SteppedAction {
 public:
  void Prepare() override {}
  // n <= 0 leaves the digit list empty; the digits are 22 px apart, centred on the point.
  void SetNumber(int n, const float point[2], std::uint32_t rgb);
  int Step() override;
  float Draw(float depth, const float* offset) override;
  // The picture shown when there are no digits.
  virtual const char* EmptyPicture() const = 0;

  float base[2] = {};
  float bounce = 0;
  std::uint32_t colour = 0xFFFFFF;
  std::vector<std::pair<float, float>> digits;  // x and digit value, most significant first
};

class DamagePopupAction : public NumberPopupBase {
 public:
  const char* EmptyPicture() const override { return "MISS.png"; }
};

// A pop-up number that hops and then stays where it landed until it is removed; it holds up
// no step. It keeps its value for whoever banks it.
class StickyNumberAction : public DamagePopupAction {
 public:
  StickyNumberAction() { blocking = 0; }
  int Step() override {
    DamagePopupAction::Step();
    return 0;
  }
  int value = 0;
};

class NumberPopupAction : public NumberPopupBase {
 public:
  const char* EmptyPicture() const override { return "num0000.png"; }
};

// The white picture stretched over the screen on a layer, in a colour and alpha.
class ScreenWashBase : public Action {
 public:
  void Prepare() override {}
  int Update() override { return 0; }
  float Draw(float depth, const float* offset) override;
  int layer = 5, subLayer = 3;
  std::uint32_t rgb = 0xFFFFFF;
};

class ScreenImageAction : public ScreenWashBase {
 public:
  ScreenImageAction() { alpha = 0; }
  ScreenImageAction* Setup(std::uint32_t colour, float speed, float startAlpha);
  void OnStart() override;
  int Update() override;
};

class ScreenOverlayAction : public ScreenWashBase {
 public:
  ScreenOverlayAction() {
    layer = 1;
    subLayer = 0;
    alpha = 0;
  }
};

class ScreenImageFadeInAction : public ScreenWashBase {
 public:
  ScreenImageFadeInAction* Setup(std::uint32_t colour, float speed, float start);
  void OnStart() override;
  int Update() override;
};

class BlinkImageAction : public Action {
 public:
  void Prepare() override {}
  BlinkImageAction* Setup(const char* pictureA, const char* pictureB, const std::vector<std::pair<float, float>>& at);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  std::string pictureA, pictureB;
  std::vector<std::pair<float, float>> points;
  int count = 40;
};

class BoxFadeAction : public SteppedAction {
 public:
  void Prepare() override {}
  BoxFadeAction* Setup(const char* group, const char* picture, int drawFlags, const float point[2],
                       const float direction[2], const float subRect[4]);
  int Step() override;
  float Draw(float depth, const float* offset) override;
  float from[2] = {}, to[2] = {}, at[2] = {}, rect[4] = {0, 0, 1, 1};
  int flags = 0;
};

// A picture bursting into its four quarters at step: each quarter is anchored at its corner
// that touches the centre, so the first frame still shows the whole picture, then the quarters
// fly apart diagonally (20 x (+-4, +-4) px) while they fade over a second. Blocking unless
// `parallel`.
void QueueQuarterBurst(ActionManager* manager, int step, const std::string& picture, const float centre[2],
                       bool parallel);

class StarNoticeFlashAction : public Action {
 public:
  void Prepare() override {}
  StarNoticeFlashAction* Setup(float speed, float flashAlpha, std::uint32_t colour);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  std::uint32_t rgb = 0xFFFFFF;
};

// The button-mash lottery: resets the mash counter "PO" when made; then, for its duration,
// each decide press of a step counts in "PO" and has a chance of 1 in n (20, 40, 80 for "RA"
// 9, 10, 11, else 320) of turning "RE" into the hit. The first lucky press flashes the door
// on the manager, if it was given one; later ones change nothing more.
class MashLotteryAction : public Action {
 public:
  MashLotteryAction();
  void Prepare() override {}
  MashLotteryAction* Setup(Character* unit, ActionManager* manager, int durationMs);
  int Update() override;
  static int OddsOf(int ra);
  Character* unit = nullptr;
  ActionManager* manager = nullptr;
  int durationMs = 5000;
  bool flashed = false;
};
