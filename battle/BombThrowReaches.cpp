// The bomb reach ("RA" 3) and the throw reach ("RA" 4). In the first a lit bomb goes back
// and forth between the member and the enemy until it bursts on one side; in the second the
// member throws an object at a key press and hits or misses. A spinning bomb and the rarer
// objects hint at the hit.
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/ReachDraws.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }
std::int32_t DrawFrom(int n) { return n > 0 ? Raw() % n + 1 : 0; }
std::int32_t Next(std::int32_t n) { return Random() ? Random()->Next(n) : 0; }

std::int32_t Counter(const char* key) {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter(key) : 0;
}

// The explosion: the small and the large blast in turn for a second.
void QueueExplosion(ActionManager* manager, int step, float x, float y) {
  auto* blast = new SpriteLoopAction;
  blast->Init({"爆風小.png", "爆風大.png"}, x, y, 1000, 100, 3);
  PushOrdered(manager, step, blast);
}

// The member walks up to the enemy and, with the sound, takes the object out.
int QueueTakeOut(FightScene& scene, int step, const char* sound) {
  const int t = scene.ScheduleWait(scene.ScheduleMemberAdvance(step), 1300);
  scene.ScheduleSound(t, sound);
  return scene.ScheduleWait(t, 700);
}

}  // namespace

int BombDrawRange(int re) { return re == 1 ? 180 : re == 5 ? 1020 : 0; }

bool BombSpinsOf(int re, int r) { return (re == 1 && r <= 60) || (re == 5 && r <= 120); }

int ThrowDrawRange(int re) { return re == 1 ? 100 : 1900; }

const char* ThrowObjectOf(int re, int r) {
  if (re == 1) return r > 65 ? "ボール.png" : r > 20 ? "手裏剣.png" : "うんこ.png";
  return r > 50 ? "ボール.png" : r > 1 ? "手裏剣.png" : "うんこ.png";
}

int FightScene::PlayBombReach(int step) {
  const std::int32_t re = Counter("RE");
  int t = QueueTakeOut(*this, step, "爆弾を取り出す");
  SpriteAction* bomb = QueueStillSprite(Manager(), t, "爆弾１.png", 456, 216, 0);
  t = ScheduleWait(t, 2000);

  const bool spin = BombSpinsOf(re, DrawFrom(BombDrawRange(re)));
  const int exchanges = Raw() % 16 + 1;
  if (!spin) {
    auto* bob = new PathMoveAction;
    bob->Init(bomb, {{456, 216}, {456, 224}}, 4.0f);
    PushOrdered(Manager(), t, bob);
    ++t;
  }
  const float actorHalf = actingUnit ? actingUnit->chipHeight / 2 : 32;
  const float targetHalf = targetUnit ? targetUnit->chipHeight / 2 : 32;
  const float toTarget[4] = {480, 216, 192, 240 - targetHalf};
  const float toActor[4] = {192, 240 - targetHalf, 456, 240 - actorHalf};
  auto pass = [&](int at, Character* thrower, const float* r, float stepOut) {
    return spin ? ScheduleBombThrowSpin(at, bomb, thrower, 0, stepOut, r, 0, 0, 0, 1.0f)
                : ScheduleBombThrowArc(at, bomb, thrower, 0, stepOut, r, 0, 0, 0, 1.0f);
  };
  for (int i = 0; i < exchanges; ++i) {
    t = pass(t, actingUnit, toTarget, -24);
    t = pass(t, targetUnit, toActor, 24);
  }

  const int first = reelDigits.empty() ? 0 : reelDigits[0];
  if (re == 1) {
    t = pass(t, actingUnit, toTarget, -24);
    ScheduleRemoveAction(t, bomb);
    ScheduleSound(t, "爆発音");
    QueueExplosion(Manager(), t, 192, 240);
    t += 2;
    ScheduleEnemyBurst(t, targetUnit, nullptr);
    if (!reelDigits.empty()) {
      const std::string digit = GetDigitPictureName(first);
      PushOrdered(Manager(), t, AddStickySprite(digit.c_str(), 192, 240));
    }
    t = PlayStarRushEntry(t + 2);
  } else if (re == 5) {
    ScheduleRemoveAction(t, bomb);
    ScheduleSound(t, "爆発音");
    QueueExplosion(Manager(), t, 480, 240);
    ++t;
    ScheduleActorDownGrey(t, 1);
    ScheduleEnemyFleeWithDigit(t, targetUnit, nullptr, nullptr, false, true, first + 1);
    t = ScheduleWait(t + 2, 1000);
    t = ScheduleActorDownGrey(t, 0);
  }
  // With any other result no ending is queued and the bomb stays where it landed.
  return ScheduleMoveHome(t, actingUnit, 1.0f);
}

int FightScene::PlayThrowReach(int step) {
  const std::int32_t re = Counter("RE");
  int t = QueueTakeOut(*this, step, "サッという効果音");

  const char* object = ThrowObjectOf(re, DrawFrom(ThrowDrawRange(re)));
  SpriteAction* standing = QueueStillSprite(Manager(), t, object, 456, 216, 0);
  t = SchedulePressButtonPrompt(t + 1, "ボタンで投げろ！.png", nullptr);
  ScheduleSound(t, "物投げた");
  ScheduleRemoveAction(t, standing);
  SpriteAction* flying = QueueStillSprite(Manager(), t, object, 456, 216, 0);
  const float start[2] = {456, 216};

  if (re == 1) {
    const float h = targetUnit ? targetUnit->chipHeight : 0;
    auto* flight = new SpritePathAction;
    flight->SetupFrom(flying, start, Waypoint{192, 240 - h / 2, 2.0f});
    PushOrdered(Manager(), t, flight);
    ++t;
    ScheduleSound(t, "破裂音");
    ScheduleSound(t, "当たり時敵が四散する");
    ScheduleRemoveAction(t, flying);
    ScheduleEnemyBurst(t, targetUnit, nullptr);
    if (!reelDigits.empty()) {
      const std::string digit = GetDigitPictureName(reelDigits[0]);
      PushOrdered(Manager(), t, AddStickySprite(digit.c_str(), 192, 240));
    }
    t = PlayStarRushEntry(t + 1);
    return ScheduleMoveHome(t, actingUnit, 1.0f);
  }

  // The miss: the object sails off one edge of the screen.
  Waypoint edge{0, 0, 3.0f};
  switch (Raw() % 4) {
    case 0:
      edge.x = 10.0f * static_cast<float>(Next(64)), edge.y = -32;
      break;
    case 1:
      edge.x = 10.0f * static_cast<float>(Next(64)), edge.y = 512;
      break;
    case 2:
      edge.x = -32, edge.y = 10.0f * static_cast<float>(Next(48));
      break;
    default:
      edge.x = 672, edge.y = 10.0f * static_cast<float>(Next(48));
      break;
  }
  auto* flight = new SpritePathAction;
  flight->SetupFrom(flying, start, edge);
  PushOrdered(Manager(), t, flight);
  ++t;
  ScheduleSound(t, "暴投");
  t = ScheduleWait(t, 2000);
  ScheduleRemoveAction(t, flying);
  ScheduleSound(t, "高笑い");
  // Started where no digit was shown (another mode's reel), the miss still shows one.
  if (reelDigits.empty()) reelDigits.push_back(7);
  ScheduleEnemyFleeWithDigit(t, targetUnit, nullptr, nullptr, false, true, reelDigits[0] + 1);
  return ScheduleMoveHome(t + 2, actingUnit, 1.0f);
}
