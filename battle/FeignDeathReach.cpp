// The play-dead reach ("RA" 5): the member plays dead, the enemy creeps closer in three
// steps with question marks over it, and at the player's press the member jumps up and
// strikes. "RE" decides whether the enemy bursts or screams and escapes; either way the third
// digit ends in the middle of the reel. No draw is made here.
#include <string>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

std::int32_t Counter(const char* key) {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter(key) : 0;
}

// A picture that jumps between two places every 250 ms until it is removed.
class HoppingSpriteAction : public SpriteAction {
 public:
  HoppingSpriteAction(const char* picture, const float* left, const float* right) {
    Setup(kAtlas, picture, left[0], left[1], 0, 0xFFFFFFFF);
    places[0][0] = left[0], places[0][1] = left[1];
    places[1][0] = right[0], places[1][1] = right[1];
    layer = 0;
    blocking = 0;
  }
  int Update() override {
    const int side = static_cast<int>(ElapsedMs() / 250) % 2;
    position[0] = places[side][0];
    position[1] = places[side][1];
    return 0;
  }
  float places[2][2] = {};
};

}  // namespace

int FightScene::PlayFeignDeathReach(int step) {
  int t = ScheduleMemberAdvance(step);
  t = ScheduleWait(t, 2000);
  ScheduleSound(t, "死んだふりリーチ");
  t = ScheduleActorDown(t, 1);

  const float h = targetUnit ? targetUnit->chipHeight : 0;
  const float w = targetUnit ? targetUnit->chipWidth : 0;
  const int up = static_cast<int>(240 - 0.1f * h);
  const int hops[6][2] = {{192, up}, {192, 240}, {192, up}, {192, 240}, {192, up}, {192, 240}};
  if (targetUnit) ScheduleMovePath(t, targetUnit, 8, hops, 6);
  t = ScheduleWait(t + 1, 2000);

  // Three creeps closer, each a little hop.
  int x = 192;
  for (int i = 0; i < 3; ++i) {
    const int to = 256 + 64 * i;
    const int path[2][2] = {{(x + to) / 2, up}, {to, 240}};
    ScheduleSound(t, "敵近付く");
    if (targetUnit) ScheduleMovePath(t, targetUnit, 4, path, 2);
    t = i < 2 ? ScheduleWait(t + 1, 1000) : t + 1;
    x = to;
  }

  const float left[2] = {384 - 0.7f * w, 240 - 0.75f * h}, right[2] = {384 + 0.7f * w, 240 - 0.75f * h};
  auto* puzzled = new HoppingSpriteAction("？？.png", left, right);
  PushOrdered(Manager(), t, puzzled);
  ScheduleSound(t, "ボタンを押せのメッセージが表示される");
  t = SchedulePressButtonPrompt(t, "ボタンを押せ！.png", nullptr);
  ScheduleRemoveAction(t, puzzled);
  ++t;

  t = ScheduleActorDown(t, 0);
  if (actingUnit) {
    const float front[3] = {384, 240, 4.0f};
    ScheduleUnitPath(t, actingUnit, front);
  }
  ScheduleSound(t, "敵を攻撃する");
  ++t;
  const float pounce[4] = {384, 240, 384, 240};
  t = ScheduleActorJump(t, pounce, 0, 1024, 2.0f);

  const int first = reelDigits.empty() ? 0 : reelDigits[0];
  const float stood[2] = {384, 240}, middle[2] = {192, 240};
  if (Counter("RE") == 1) {
    ScheduleSound(t, "当たり時敵が四散する");
    const float origin[2] = {stood[0], stood[1] - h / 2};
    ScheduleEnemyBurst(t, targetUnit, origin);
    if (!reelDigits.empty()) {
      const std::string digit = GetDigitPictureName(first);
      auto* sprite = static_cast<SpriteAction*>(AddStickySprite(digit.c_str(), stood[0], stood[1]));
      PushOrdered(Manager(), t, sprite);
      auto* fly = new SpritePathAction;
      fly->SetupFrom(sprite, stood, Waypoint{middle[0], middle[1], 4.0f});
      PushOrdered(Manager(), t + 1, fly);
    }
    return PlayStarRushEntry(t + 2);
  }
  ScheduleSound(t, "悲鳴");
  ScheduleSound(t, "死んだふりリーチはずれ時");
  ScheduleEnemyFleeWithDigit(t, targetUnit, stood, middle, false, true, first + 1);
  return t + 3;
}
