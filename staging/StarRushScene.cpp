/*
 * Plays one round as a timeline built in Enter: the enemies walk in, a member strikes them in a
 * row, and sticky numbers mark their experience. AddStickyNumber keeps those numbers in
 * stickySprites, and the banking loop at the end of Enter turns each into a removal, a counter
 * addition, a sound and a wait. Step numbers carry the order, so the parts are tied together by s,
 * t, burst, u and o rather than by the order of the calls.
 */
#include "staging/StarRushScene.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "media/TextRenderer.h"
#include "staging/PlayModes.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

PartyManager* Party() { return GameSystem::Instance()->party; }
std::int32_t Counter(const char* key) { return Party() ? Party()->GetCounter(key) : 0; }
void SetCounter(const char* key, std::int32_t value) {
  if (Party()) Party()->SetCounter(key, value);
}

}  // namespace

const char* StarRushScene::BackgroundOf(std::int32_t d, std::int32_t e) {
  static constexpr const char* kBlue = "sr青.png";
  static constexpr const char* kYellow = "sr黄.png";
  static constexpr const char* kRed = "sr赤.png";
  // Columns: rounds played 0..4, 5..9, 10 and more (or negative); rows: patterns 2..10.
  static constexpr const char* kByPattern[9][3] = {
      {kBlue, kBlue, kYellow},  {kBlue, kYellow, kYellow}, {kBlue, kYellow, kRed},
      {kBlue, kBlue, kRed},     {kBlue, kRed, kRed},       {kYellow, kYellow, kYellow},
      {kYellow, kYellow, kRed}, {kYellow, kRed, kRed},     {kRed, kRed, kRed},
  };
  if (d < 2 || d > 10) return kBlue;
  // Pattern 4 with 7 rounds played takes row 2, column 1, which is yellow.
  const int column = e >= 0 && e <= 4 ? 0 : e >= 5 && e <= 9 ? 1 : 2;
  return kByPattern[d - 2][column];
}

std::string StarRushScene::RoundPictureOf(std::int32_t n) {
  static constexpr const char* kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  if (n < 1 || n > 15) n = 15;
  // Both digits are always written: 7 becomes "０７.png".
  return std::string(kDigits[n / 10]) + kDigits[n % 10] + ".png";
}

void StarRushScene::SetUp() {
  actions = std::make_unique<ActionManager>();
  ResetPartyPositions();
  partyPanel = std::make_unique<BattlePartyStatusWindow>();
  partyPanel->Open("パーティ状態ウインドウ", 0);
  partyPanel->Begin(0);
  LoadBackground();
}

// Runs inside BeginEntry, before Enter raises "ROUND", so it sees the rounds already played: the
// sixth round reads 5 and takes the second column.
void StarRushScene::LoadBackground() { backgroundName = BackgroundOf(Counter("パターン"), Counter("ROUND")); }

void StarRushScene::DrawWindows(float depth, const float* offset) {
  FightScene::DrawWindows(depth, offset);
  DrawExpCounter();
}

void StarRushScene::AddStickyNumber(int step, int value, const float position[2], std::uint32_t colour) {
  auto* number = new StickyNumberAction;
  number->SetNumber(value, position, colour);
  // The value is kept on the action because the banking reads it back from there.
  number->value = value;
  PushOrdered(actions.get(), step, number);
  stickySprites.push_back(number);
}

void StarRushScene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = GameSystem::Instance();
  BeginEntry(param);
  ActionManager* m = actions.get();

  const std::int32_t n = Counter("ROUND") + 1;
  SetCounter("ROUND", n);
  int s = 0;
  if (n == 6 || n == 11) {
    // The first round of the second and third block: one draw is spent and the play-dead
    // delay is over.
    if (game->random) game->random->NextRaw();
    SetCounter("DEATHFEINT", 0);
  } else if (Counter("DEATHFEINT") == 1) {
    auto* scenery = new SpriteAction;
    scenery->Setup(SpriteAction::kAtlas, "背景ーＣ.png", 320, 240, 0, 0xFFFFFFFF);
    scenery->layer = 7;
    scenery->blocking = 0;
    PushOrdered(m, 1, scenery);
    // Moves the rest of the round one step later, so the walk-in shares step 1 with the scenery.
    s = 1;
  }

  SetUpEncounter();
  std::int32_t total = 0;
  for (Character* enemy : liveEnemies) {
    // Read before the shift because it is where the walk ends: an enemy created at x 192 starts at
    // -448 and walks back to 192.
    const float created = enemy->home.x;
    enemy->home.x -= 640;
    enemy->position.x -= 640;
    const float back[3] = {created, enemy->position.y, 2.0f};
    ScheduleUnitPath(s, enemy, back);
    total += enemy->GetInt(attr::kExp);
  }

  ScheduleSprite(s + 1, 208, 48, 1, 5, 10, "ＲＯＵＮＤ.png");
  ScheduleSprite(s + 1, 208, 48, 1, 5, 9, RoundPictureOf(n).c_str());

  std::vector<Character*> able;
  for (Character* member : PartyList())
    if (member->CanAct()) {
      member->AddInt(attr::kBattleCount, 1);
      able.push_back(member);
    }
  Character* actor = able.empty() ? nullptr : PickRandomTarget(able);
  actingUnit = actor;
  turnUnit = actor;
  if (actor) {
    actor->AddInt(attr::kEnemiesDefeated, 3);
    actor->AddInt(attr::kBonusExp, actor->IsEquippedWith(attr::kWeapon, "デンジャーソード") ? 4 * total : total);
    const float front[3] = {480, 240, 8.0f};
    ScheduleUnitPath(s + 1, actor, front);
    ScheduleKeepCount(s + 1, actor, 1);
  }

  // The run: a strike at each enemy from the last one left, each burst one step later.
  float a[3] = {480, 240, 12}, b[3] = {288, 240, 12};
  // Both are raised before use. With s at 0 and three enemies the strikes fall on steps 3, 4 and 5
  // and the bursts on 4, 5 and 6.
  int t = s + 2, burst = s + 3;
  for (auto it = liveEnemies.rbegin(); it != liveEnemies.rend(); ++it) {
    ++t;
    ++burst;
    if (actor) ScheduleMoveUnit(t, actor, a, b);
    // Each strike starts where the last one ended. The ends are x 288, 192 and 96, and the burst
    // and its number use that point rather than the enemy's own home.
    a[0] = b[0];
    a[1] = b[1];
    const float at[2] = {b[0], 240};
    ScheduleEnemyBurstParallel(burst, *it, at);
    AddStickyNumber(burst, (*it)->GetInt(attr::kExp), at, 0xFFFFFF);
    b[0] -= 96;
  }
  // The exit shares its step with the last burst. After three enemies b[0] is 0, so the member
  // runs from 96 to -64.
  const int u = t + 1;
  if (actor) {
    const float off[3] = {b[0] - 64, 240, 12};
    ScheduleMoveUnit(u, actor, a, off);
    ScheduleKeepCount(u, actor, 0);
    const float right[3] = {608, 240, 2.0f}, home[3] = {actor->home.x, actor->home.y, 2.0f};
    ScheduleMoveUnit(u + 2, actor, right, home);
  }

  // The banking: the last enemy's number first, one enemy at a time.
  const std::int32_t pause = game->settings ? game->settings->GetIntOr(100, "経験値加算速度", "速度") : 100;
  // Banking starts one step after the member's return from the right at u + 2; with s at 0 and
  // three enemies it takes steps 9, 10 and 11.
  int o = u + 3;
  for (Action* sticky : stickySprites) {
    ScheduleRemoveAction(o, sticky);
    auto* add = new AddCounterAction;
    // The cast relies on stickySprites holding nothing but StickyNumberAction objects here;
    // another kind of sticky sprite added in this scene would break it.
    add->Setup("EXP", static_cast<StickyNumberAction*>(sticky)->value);
    PushOrdered(m, o, add);
    ScheduleSound(o, "EXP獲得");
    ScheduleWait(o, pause);
    ++o;
  }
  stickySprites.clear();
  if (game->textRenderer) game->textRenderer->Reset();
  // Queued last but keyed near the start: CreateDoorAction adds one to its step, so this lands on
  // step 1.
  CreateDoorAction(m, 0, 1);
}
