/*
 * Builds a whole battle as one timeline while Enter runs. BeginEntry calls SetUp, which must come
 * first because everything later queues on the action manager it creates. SetUpEncounter follows,
 * since the reward and the bursts are worked out from liveEnemies. SpinReel then draws the digits,
 * picks the member and queues dash, bursts and return by step number, handing over to StageReach
 * when the middle enemy is left standing.
 */
#include "staging/MachModeScene.h"

#include <memory>
#include <vector>

#include "app/ActionManager.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/ScreenEffects.h"
#include "media/TextRenderer.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

std::int32_t Counter(const char* key) {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter(key) : 0;
}

}  // namespace

void MachModeScene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = GameSystem::Instance();
  BeginEntry(param);
  SetUpEncounter();
  SpinReel(0, nullptr);
  if (game->textRenderer) game->textRenderer->Reset();
  ScreenDoor::OpenAndClearCaption();
}

void MachModeScene::SetUp() {
  actions = std::make_unique<ActionManager>();
  ResetPartyPositions();
  partyPanel = std::make_unique<BattlePartyStatusWindow>();
  partyPanel->Open("パーティ状態ウインドウ", 0);
  partyPanel->Begin(0);
  battleText = std::make_unique<TextRenderer>();
  battleText->SetPageFormat(512, 512, 32);
  for (Character* member : PartyList()) {
    if (member->CanAct()) member->AddInt(attr::kBattleCount, 1);
    member->mirrored = 0;
    member->fallen = 0;
  }
  LoadBackground();
}

void MachModeScene::ShowReelDigit(int step, Character* unit, int digit) {
  if (!unit) return;
  const std::string picture = GetDigitPictureName(digit);
  PushOrdered(actions.get(), step, AddStickySprite(picture.c_str(), unit->home.x, unit->home.y));
}

void MachModeScene::SpinReel(int d, Character*) {
  reelDigits.clear();
  // The loop below passes the digits drawn so far back to DrawReelDigit until it returns 0, so 0
  // is the end mark and is not stored.
  const std::int32_t re = Counter("RE");
  while (const int digit = DrawReelDigit(reelDigits, re)) reelDigits.push_back(digit);

  std::vector<Character*> able;
  for (Character* member : PartyList())
    if (member->CanAct()) able.push_back(member);
  // Without a member able to act the reward and the dash are skipped, but the enemies still burst.
  Character* actor = able.empty() ? nullptr : PickRandomTarget(able);
  actingUnit = actor;
  turnUnit = actor;
  if (actor) {
    actor->AddInt(attr::kEnemiesDefeated, 3);
    std::int32_t bonus = 0;
    for (Character* enemy : liveEnemies) bonus += enemy->GetInt(attr::kExp);
    // Enemies worth 10, 20 and 30 give 60, or 240 with this weapon.
    if (actor->IsEquippedWith(attr::kWeapon, "デンジャーソード")) bonus *= 4;
    actor->AddInt(attr::kBonusExp, bonus);

    // A short back-step, the run-up, then the dash through the enemies off the left edge.
    const int x = static_cast<int>(actor->home.x), y = static_cast<int>(actor->home.y);
    const int runUp[3][2] = {{x, y}, {x - 48, y}, {416, 240}};
    ScheduleMovePath(d + 1, actor, 12.0f, runUp, 3);
    ScheduleSound(d + 2, "剣を構える");
    ScheduleKeepCount(d + 3, actor, 1);
    const float from[3] = {416, 240, 2.0f}, to[3] = {-64, 240, 2.0f};
    ScheduleMoveUnit(d + 4, actor, from, to);
  }
  // The dash fills d + 1 to d + 4, so the bursts follow at d + 5 even when no actor was there to
  // queue it.
  const int f = d + 5;

  // A reach needs the three places and someone to face the middle enemy; otherwise every
  // enemy there bursts with the digits in list order, the last enemy taking the first.
  const bool reach = reelDigits.size() == 2 && liveEnemies.size() >= 3 && actor;
  if (reach) {
    // Indices 2 and 0 leave index 1 standing; the size test in reach guarantees that index 2
    // exists.
    Character* outer[2] = {liveEnemies[2], liveEnemies[0]};
    for (Character* enemy : outer) enemy->SetInt(attr::kHp, -1);
    for (Character* enemy : outer) {
      ScheduleEnemyBurst(f, enemy, nullptr);
      ShowReelDigit(f, enemy, reelDigits[0]);
    }
  } else {
    std::size_t next = 0;
    for (auto it = liveEnemies.rbegin(); it != liveEnemies.rend(); ++it) {
      ScheduleEnemyBurst(f, *it, nullptr);
      // Enemies beyond the number of digits burst without one.
      if (next < reelDigits.size()) ShowReelDigit(f, *it, reelDigits[next++]);
    }
  }
  if (actor) {
    ScheduleKeepCount(f, actor, 0);
    // The dash ended off the left edge, so the member comes back from 256 px right of home.
    const float from[3] = {actor->home.x + 256, actor->home.y, 2.0f}, to[3] = {actor->home.x, actor->home.y, 2.0f};
    ScheduleMoveUnit(f, actor, from, to);
  }
  if (!reach) return;
  targetUnit = liveEnemies[1];
  StageReach(f + 2);
}
