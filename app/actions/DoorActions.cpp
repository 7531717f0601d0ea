/*
 * Turns timeline steps into calls on ScreenDoor, whose panels, caption and cut-in pattern are
 * shared by all of them. The panel steps start their movement in Setup and then only wait in
 * Update for the door to come to rest. The roulette runs through three phases, spinning, slowing
 * and blinking, and stores the chosen part of the pattern in a party counter. The two functions at
 * the end build ready-timed shakes, sounds and blinks and hand them to the manager's lists.
 */
#include "app/actions/DoorActions.h"

#include <algorithm>
#include <cmath>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/actions/ActionServices.h"
#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/ScreenEffects.h"
#include "media/SoundManager.h"
#include "media/TextureAtlas.h"

namespace {

float StepSeconds(Action& a) { return FrameClock::Instance()->ElapsedSeconds(&a.startTime); }

// Calls back once with -1 for 0, once with the mapped panel for 1 to 4, and not at all for other
// numbers.
template <typename Each>
void ForPanels(int which, Each each) {
  if (which == 0) {
    each(-1);
  } else if (const int panel = DoorPanelOfNumber(which); panel >= 0) {
    each(panel);
  }
}

}  // namespace

DoorAction* DoorAction::Setup(int open) {
  params[0] = open;
  // Takes effect when the action is built, not when its turn comes.
  ScreenDoor::SetCutInPattern(false);
  return this;
}

int DoorAction::Update() {
  if (params[0]) {
    ScreenDoor::Open();
  } else {
    ScreenDoor::Close();
  }
  return 1;
}

int DoorPanelOfNumber(int which) {
  // Numbers and panel indexes run in different orders: 2 gives 2 but 4 gives 1, so which - 1 would
  // pick the wrong panel.
  static const int kPanels[4] = {0, 2, 3, 1};
  return which >= 1 && which <= 4 ? kPanels[which - 1] : -1;
}

DoorPanelCloseAction* DoorPanelCloseAction::Setup(int which) {
  params[0] = which;
  ForPanels(which, [](int panel) { ScreenDoor::ClosePanel(panel); });
  return this;
}

// Asks about the door as a whole, so the step also waits for panels that others have set moving.
int DoorPanelCloseAction::Update() { return ScreenDoor::IsIdle(); }

DoorPanelOpenAction* DoorPanelOpenAction::Setup(int which) {
  params[0] = which;
  ForPanels(which, [](int panel) { ScreenDoor::OpenPanel(panel); });
  return this;
}

int DoorPanelOpenAction::Update() { return ScreenDoor::IsIdle(); }

int DoorBlinkAction::Update() {
  ScreenDoor::blinkCountdown = static_cast<int>(params[0]);
  return 1;
}

int DoorCaptionAction::Update() {
  ScreenDoor::SetCaption(name.empty() ? nullptr : name.c_str());
  return 1;
}

int ClearCutInAction::Update() {
  ScreenDoor::cutInPattern = 0;
  ScreenDoor::SetCaption(nullptr);
  return 1;
}

DoorPanelShakeAction* DoorPanelShakeAction::Setup(int forSeconds, int onPanel, float px) {
  seconds = forSeconds;
  panel = onPanel;
  amplitude = px;
  RandomGenerator* random = actionservices::Random();
  // The cast keeps the angle within 0 to 359 for negative raw values: -1 becomes 255. Angles are
  // drawn before speeds, and changing that order changes the shake a given seed produces.
  for (float& a : angle) a = random ? static_cast<float>(static_cast<std::uint32_t>(random->NextRaw()) % 360) : 0;
  for (float& s : speed) s = random ? static_cast<float>(random->RangeHalfOpen(45, 135)) : 90;
  return this;
}

int DoorPanelShakeAction::Update() {
  progress += StepSeconds(*this);
  constexpr float kRadiansPerDegree = 0.017453292f;
  float offset[2] = {std::cos(angle[0] * kRadiansPerDegree) * amplitude,
                     std::cos(angle[1] * kRadiansPerDegree) * amplitude};
  // The speed is in degrees per update, so the shaking follows the frame rate while its length is
  // measured in seconds.
  angle[0] += speed[0];
  angle[1] += speed[1];
  ScreenDoor::SetPanelOffset(panel, offset);
  if (static_cast<int>(progress) >= seconds) {
    // Puts the panel back in place; otherwise it would stay at its last shaken offset.
    offset[0] = offset[1] = 0;
    ScreenDoor::SetPanelOffset(panel, offset);
    return 1;
  }
  return 0;
}

// One Door.Shake makes a shake per panel; only the one of panel 1 sounds, so the rattle plays once.
void DoorRattleShakeAction::OnStart() {
  if (panel == 1) PlaySoundEffect("扉ガタガタ予告1");
}

CutInRouletteAction* CutInRouletteAction::Setup(int startStep) {
  step = startStep;
  interval = 0.25f;
  progress = 0;
  alpha = 1;
  phase = 0;
  blinkCount = 0;
  return this;
}

int CutInRouletteAction::Update() {
  progress += StepSeconds(*this);
  if (phase == 0) {
    if (progress > interval) {
      progress -= interval;
      // Spinning speeds up by a tenth per step, 0.25 s, 0.225 s, 0.2025 s, down to 0.05 s.
      interval = std::max(interval * 0.9f, 0.05f);
      ++step;
    }
    if (actionservices::AnyKeyPressed()) phase = 1;
    return 0;
  }
  if (phase == 1 && progress > interval) {
    ++step;
    progress -= interval;
    // Each step now takes half as long again. From 0.05 s it takes six steps to pass 0.5 s, from
    // 0.25 s only two, so the moment of the key press decides where it stops. The final interval
    // then times the blinking.
    interval *= 1.5f;
    if (interval >= 0.5f) phase = 2;
  }
  if (phase == 2 && progress > interval) {
    progress -= interval;
    alpha = alpha > 0 ? 0.0f : 1.0f;
    ++blinkCount;
    // The sixth toggle ends the blinking, with the chosen quarter lit again.
    if (blinkCount > 5) {
      // The second modulo keeps q within 0 to 3 for a negative step: -1 gives 3.
      const int q = ((step % 4) + 4) % 4;
      static const int kShift[4] = {0, 12, 8, 4};
      // Each quarter owns four bits of the pattern, of which the lower three count: 0x1234 gives
      // 4, 1, 2 and 3 for q = 0 to 3.
      const int value = static_cast<int>((ScreenDoor::cutInPattern >> kShift[q]) & 0xF) & 7;
      if (PartyManager* party = GameSystem::Instance()->party) party->SetCounter("STAR", value);
      return 1;
    }
  }
  return 0;
}

float CutInRouletteAction::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return depth;
  // Must match the calculation in Update, or the lit quarter would not be the one whose value is
  // stored.
  const int q = ((step % 4) + 4) % 4;
  static const std::uint32_t kFlags[4] = {9, 5, 6, 10};
  // The quarter of the white picture that lies in the lit screen quarter.
  static const float kRects[4][4] = {{0.5f, 0, 1, 0.5f}, {0.5f, 0.5f, 1, 1}, {0, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 0.5f}};
  const float centre[2] = {320, 240}, scale[2] = {40, 30};
  return atlases->DrawSprite(SpriteAction::kAtlas, "_alpha.png", kFlags[q], 0, 3, centre, kRects[q], scale, 0, alpha,
                             0xFFFFFF, 0, false);
}

int CreateDoorRattleNotice(ActionManager* manager, int step, int seconds, int amplitude) {
  for (int panel = 0; panel < 4; ++panel) {
    auto* shake = new DoorPanelShakeAction;
    shake->Setup(seconds, panel, amplitude);
    // Set after Setup, so that the four shakes begin step ms from now.
    shake->startTime = GameTime() + static_cast<std::uint32_t>(step);
    manager->parallel.push_back(shake);
  }
  // Plain shakes are silent, so one separate sound serves all four panels.
  auto* sound = new PlaySoundAction;
  sound->SetName("ステップアップ扉ガタガタ予告1");
  PushOrdered(manager, step, sound);
  return step + 1;
}

int CreateDelayedDoorFlashNotice(ActionManager* manager, int delayMs) {
  // Read once so that sound and blink share exactly the same start time.
  const std::uint32_t at = GameTime() + static_cast<std::uint32_t>(delayMs);
  auto* sound = new PlaySoundAction;
  sound->SetName("扉フラッシュ予告音");
  sound->startTime = at;
  manager->timed.push_back(sound);
  auto* blink = new DoorBlinkAction;
  blink->params[0] = 100;
  blink->startTime = at;
  manager->timed.push_back(blink);
  return delayMs;
}
