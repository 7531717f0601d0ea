// The VS reach ("RA" 1): the door rattles and shuts on a title card for the surviving enemy,
// opens on it with a fanfare, the enemy speaks, the acting member powers up, the two clash
// twice and exchange dashes, and "RE" decides: 5 knocks the member down and lets the enemy
// run off; any other value ends in one of the three sword finishers and STAR RUSH. Three
// cosmetic draws (a fake miss first, the card's grade and the background) lean on "RE".
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/ReachDraws.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "ui/Window.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }
std::int32_t DrawFrom(int n) { return n > 0 ? Raw() % n + 1 : 0; }

std::int32_t Counter(const char* key) {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter(key) : 0;
}

}  // namespace

int VsDrawRange(int re) { return re == 1 ? 320 : re == 5 ? 480 : 0; }

bool VsFakeMissOf(int re, int r) { return (re == 1 && r <= 120) || (re == 5 && r <= 200); }

const char* VsCardOf(int re, int r) {
  if (re == 1) return r <= 40 ? "ＶＳーＡ.png" : r <= 120 ? "ＶＳーＢ.png" : "ＶＳーＣ.png";
  if (re == 5) return r <= 20 ? "ＶＳーＡ.png" : r <= 120 ? "ＶＳーＢ.png" : "ＶＳーＣ.png";
  return "ＶＳーＣ.png";
}

const char* VsBackgroundOf(int re, int r) {
  if (re == 1) return r <= 50 ? "背景ーＡ.png" : r <= 150 ? "背景ーＢ.png" : "背景ーＣ.png";
  if (re == 5) return r <= 30 ? "背景ーＡ.png" : r <= 160 ? "背景ーＢ.png" : "背景ーＣ.png";
  return nullptr;
}

int FightScene::PlayVsReach(int step) {
  const std::int32_t re = Counter("RE");
  const int n = VsDrawRange(re);
  // With no range (another "RE") DrawFrom draws nothing and each table gives its plain look.
  const bool fakeMiss = VsFakeMissOf(re, DrawFrom(n));
  const char* card = VsCardOf(re, DrawFrom(n));
  const char* background = VsBackgroundOf(re, DrawFrom(n));
  const int first = reelDigits.empty() ? 0 : reelDigits[0];

  if (commandWindow) commandWindow->visible = 0;
  int t = step;
  if (fakeMiss) {
    // An ordinary laughing miss as far as the player can tell.
    t = ScheduleMemberAdvance(t);
    ScheduleSound(t, "キャラが敵の前まで移動");
    ScheduleWait(t, 2000);
    t = ScheduleSwordAttack(t + 1, true);
    ScheduleSound(t, "高笑い");
    ScheduleEnemyFleeWithDigit(t, targetUnit, nullptr, nullptr, false, true, first + 1);
    t += 2;
  }

  // The door rattles and shuts.
  t = ScheduleWait(t, 2000);
  ScheduleSound(t, "扉ガタガタ");
  for (int panel = 0; panel < 4; ++panel) {
    auto* shake = new DoorPanelShakeAction;
    shake->Setup(1, panel, 5);
    PushOrdered(Manager(), t, shake);
  }
  t = CreateDoorAction(Manager(), t + 1, 0);
  t = ScheduleWait(t + 1, 2000);

  // Behind the closed door: the title card for the enemy.
  if (partyPanel) ScheduleWindowVisible(t, partyPanel.get(), 0);
  for (Window* window : battleWindows) ScheduleWindowVisible(t, window, 0);
  const float h = targetUnit ? targetUnit->chipHeight : 0;
  std::vector<Action*> cardSprites;
  cardSprites.push_back(QueueStillSprite(Manager(), t, card, 320, 240, 1));
  cardSprites.push_back(QueueStillSprite(Manager(), t, "ＶＳ.png", 320, 240 - 1.5f * h, 0));
  if (targetUnit) {
    const std::string name = targetUnit->GetString(attr::kName);
    const float at[2] = {320, 240 + 0.75f * h}, scale[2] = {0.4f, 0.4f};
    auto* text = new TextAction;
    text->Setup(battleText.get(), nullptr, name.c_str(), at, 0xFFFFFF, 0, scale);
    text->blocking = 0;
    text->textDepth = 0.49f;  // over the card (layer 1) and the enemy's picture (layer 0)
    PushOrdered(Manager(), t, text);
    cardSprites.push_back(text);
    cardSprites.push_back(QueueStillSprite(Manager(), t, (name + ".png").c_str(), 320, 240, 0));
  }
  const int reveal = t + 2;
  ScheduleSound(reveal, "ファンファーレ");
  t = CreateDoorAction(Manager(), reveal, 1);
  t = ScheduleWait(t + 1, 2000);
  t = CreateDoorAction(Manager(), t, 0);
  for (Action* sprite : cardSprites) ScheduleRemoveAction(t + 1, sprite);
  t += 2;

  // A new acting member in front; the others stand out of view (and stay there).
  PickRandomActingMember();
  for (Character* member : PartyList()) {
    const float at[2] = {member == actingUnit ? 480.0f : member->home.x + 256,
                         member == actingUnit ? 240.0f : member->home.y};
    ScheduleSetUnitPosition(t, member, at);
  }
  t = ScheduleWait(t, 1000);

  if (fakeMiss && !stickySprites.empty()) {
    // The wrong digit the fleeing enemy left goes with it.
    ScheduleRemoveAction(t, stickySprites.back());
    stickySprites.pop_back();
  }
  if (targetUnit) {
    const float home[2] = {targetUnit->home.x, targetUnit->home.y};
    ScheduleSetUnitPosition(t, targetUnit, home);
    ScheduleUnitMirrored(t, targetUnit, 0);
  }
  std::vector<Action*> scenery;
  if (background) scenery.push_back(QueueStillSprite(Manager(), t, background, 320, 240, 7));
  t = CreateDoorAction(Manager(), t, 1) + 1;

  // The enemy speaks.
  std::string speech;
  RollVsSpeechPicture(speech);
  std::vector<std::string> frames;
  RollAuraFrames(frames);
  const float y = targetUnit ? targetUnit->home.y : 240;
  ScheduleSound(t, "敵しゃべる");
  Action* balloon = QueueStillSprite(Manager(), t, "吹き出し.png", 320, y + 48, 1);
  Action* speechSprite = speech.empty() ? nullptr : QueueStillSprite(Manager(), t, speech.c_str(), 320, y + 76, 0);
  t = ScheduleWait(t, 2000);
  ScheduleRemoveAction(t, balloon);
  if (speechSprite) ScheduleRemoveAction(t, speechSprite);
  if (partyPanel) ScheduleWindowVisible(t, partyPanel.get(), 1);
  for (Window* window : battleWindows) ScheduleWindowVisible(t, window, 1);
  ++t;

  ScheduleSound(t, "オーラ");
  auto* aura = new SpriteLoopAction;
  aura->Init(frames, 480, 192, 2000, 125, 5);
  PushOrdered(Manager(), t, aura);
  ++t;

  // Two clashes: they run through each other, turn about and run back.
  const float a[2] = {480, 240};
  const float home[2] = {targetUnit ? targetUnit->home.x : 192, targetUnit ? targetUnit->home.y : 240};
  const float c[2] = {(a[0] + home[0]) / 2, (a[1] + home[1]) / 2};
  auto both = [&](int at, const float* actorFrom, const float* actorTo, const float* targetFrom,
                  const float* targetTo) {
    const float af[3] = {actorFrom[0], actorFrom[1], 4.0f}, at2[3] = {actorTo[0], actorTo[1], 4.0f};
    const float tf[3] = {targetFrom[0], targetFrom[1], 4.0f}, tt[3] = {targetTo[0], targetTo[1], 4.0f};
    if (actingUnit) ScheduleMoveUnit(at, actingUnit, af, at2);
    if (targetUnit) ScheduleMoveUnit(at, targetUnit, tf, tt);
  };
  auto turn = [&](int at, int flag) {
    if (actingUnit) ScheduleUnitMirrored(at, actingUnit, flag);
    if (targetUnit) ScheduleUnitMirrored(at, targetUnit, flag);
  };
  for (int clash = 0; clash < 2; ++clash) {
    both(t, a, c, home, c);
    ScheduleSound(t + 1, "交差");
    both(t + 1, c, home, c, a);
    turn(t + 2, 1);
    both(t + 3, home, c, a, c);
    ScheduleSound(t + 4, "交差");
    both(t + 4, c, a, c, home);
    turn(t + 5, 0);
    t = ScheduleWait(t + 5, 200);
  }
  t = ScheduleDashRounds(t, Raw() % 6);

  if (re == 5) {
    ScheduleEnemyRamThrough(t, t + 3);
    if (actingUnit) ScheduleActorDown(t + 4, 1);
    t = ScheduleWait(t + 4, 1000);
    ScheduleEnemyFleeWithDigit(t, targetUnit, nullptr, nullptr, false, true, first + 1);
    t = ScheduleWait(t + 2, 1000);
    if (actingUnit) ScheduleActorDown(t, 0);
    return t + 1;
  }
  const std::int32_t r = Raw() % 320;
  if (r < 150)
    t = PlaySwordFinish(t);
  else if (r < 270)
    t = PlayAuraSwordFinish(t);
  else
    t = PlayFeignDeathSwordFinish(t);
  return PlayStarRushEntry(t);
}
