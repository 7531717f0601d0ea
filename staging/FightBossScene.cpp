/*
 * Runs the battle against one of five special bosses, chosen by the party counter "TB". Entering
 * resets the scene, starts the boss's music, adds the boss as the only enemy and opens the battle.
 * Music, picture and rewards are looked up anew from the counter each time, so it must not change
 * before the last lookup of a battle. A victory moves the counter on by one, except over the last
 * boss, which leads to an event script instead.
 */
#include "staging/FightBossScene.h"

#include "app/ActionManager.h"
#include "app/MissingNames.h"
#include "app/actions/ControlActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "media/TextRenderer.h"
#include "platform/Debug.h"
#include "staging/BossAttack.h"
#include "staging/ScriptedFightScene.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

constexpr int kSnapshotWaiting = 2;  // the game system's word: a snapshot waits for the next scene
constexpr char kSnapshotTexture[] = "EFFECTTEXTUREOUT";

PartyManager* Party() { return GameSystem::Instance()->party; }
// Without a party the counter reads as 0, which selects the first boss.
std::int32_t Counter(const char* key) { return Party() ? Party()->GetCounter(key) : 0; }

}  // namespace

FightBossScene::Boss FightBossScene::BossOf(std::int32_t tb) {
  static constexpr Boss kBosses[5] = {
      {131, "特殊ボス", "特殊ボス１.png", 20000, 20000},       {132, "特殊ボス", "特殊ボス２.png", 50000, 50000},
      {133, "特殊ボス", "特殊ボス３.png", 100000, 100000},     {134, "特殊ボス", "特殊ボス４.png", 300000, 300000},
      {135, "特殊ラスボス", "特殊ボス５.png", 600000, 600000},
  };
  if (tb >= 0 && tb <= 4) return kBosses[tb];
  // A value the game never writes meets the fifth boss for nothing.
  return {135, "特殊ラスボス", "特殊ボス５.png", 0, 0};
}

FightBossScene::FightBossScene() { escapeItemWorks = 0; }

// In a destructor a virtual call would not reach a derived class anyway; naming the class makes
// that visible.
FightBossScene::~FightBossScene() { FightBossScene::ReleaseResources(); }

void FightBossScene::ReleaseResources() {
  FightScene::ReleaseResources();
  reelShown = 0;
}

void FightBossScene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = GameSystem::Instance();
  // Drops the key presses left from the scene before, so they do not count as the first command of
  // the battle.
  game->input.frame = InputFrame{};
  state_ = kBeginTurn;
  entryParameter = param;
  textRenderer->ClearPage();
  FightScene::SetUp();
  reelShown = 0;
  const Boss boss = BossOf(Counter("TB"));
  CreateStopMusicAction(actions.get(), 0);
  CreatePlayMusicAction(actions.get(), 0, boss.music);
  const AttributeRecord* record = game->monsters ? game->monsters->Find(boss.id) : nullptr;
  // Cleared first, so a boss missing from the monster table leaves no target from an earlier
  // battle.
  targetUnit = nullptr;
  if (record) {
    AddLoneEnemy(*this, *record);
  } else {
    platform::DebugPrintf("FIGHTBOSS: boss %d is not in the monster table; the battle has no enemy\n",
                          static_cast<int>(boss.id));
    ReportMissingName(missing::kRecord, "monster " + std::to_string(boss.id));
  }
  // No battle is counted for a boss.
  OpenBattle();
}

void FightBossScene::LoadBackground() { backgroundName = BossOf(Counter("TB")).picture; }

int FightBossScene::OverrideAttack() { return UseSwordSkillInsteadOfAttack(*this); }

void FightBossScene::OnEnemyDefeated(int step, Character* enemy) {
  ScheduleEnemyBurst(step, enemy, nullptr);
  ScheduleSound(step, "ボス魔王スター四散");
  // Takes the enemy out of the linked list by joining its neighbours. Its own links stay as they
  // are.
  if (enemy->previous) enemy->previous->next = enemy->next;
  if (enemy->next) enemy->next->previous = enemy->previous;
  if (!actingUnit) return;
  std::int32_t x = enemy->GetInt(attr::kBonusExp);
  // With this weapon a bonus of 100 counts as 400. It goes to the acting member alone, on top of
  // the bonus OnVictory gives the whole party.
  if (actingUnit->IsEquippedWith(attr::kWeapon, "デンジャーソード")) x *= 4;
  actingUnit->AddInt(attr::kBonusExp, x);
}

// The party gets the boss's bonus for a defeat, and "TB" stays, so the same boss is selected next
// time.
void FightBossScene::OnDefeat() {
  const std::int32_t bonus = BossOf(Counter("TB")).defeatBonus;
  for (Character* member : PartyList()) member->AddInt(attr::kBonusExp, bonus);
}

void FightBossScene::OnVictory() {
  won = 1;
  PartyManager* party = Party();
  if (!party) return;
  // Copied before the counter is raised, so the bonus and the test for the last boss both refer to
  // the boss just beaten.
  const std::int32_t tb = party->GetCounter("TB");
  const std::int32_t bonus = BossOf(tb).winBonus;
  for (Character* member : PartyList()) {
    member->AddInt(attr::kBonusExp, bonus);
    member->SetInt(attr::kStars, 10);
  }
  party->IncreaseCounterClamped("LIM", 3000, 30, 3000);
  // Two passes of full recoveries, one member a step, each rebuilding the party panel.
  int step = 1;
  for (int pass = 0; pass < 2; ++pass) {
    for (Character* member : PartyList()) {
      auto* recover = new RecoverAllAction;
      recover->Attach(member, partyPanel.get());
      PushOrdered(actions.get(), step++, recover);
    }
  }
  for (Character* reserve : party->reserve)
    if (reserve->GetInt(attr::kNpc) != 0) reserve->RecoverAll();
  if (tb >= 4) {
    battleName = kLastScript;
    // The request carries the address of battleName, so the name has to be a member that outlives
    // this call, not a local string.
    request.SetChange("EVENTSCRIPT", 0, reinterpret_cast<std::intptr_t>(&battleName));
    Graphics* graphics = Graphics::Instance();
    // The scene is drawn into an empty queue and captured as a texture. The queue is then emptied
    // again so that this extra drawing is not left in it. The flag is set only if the capture
    // returned 0.
    graphics->ClearDrawQueue();
    Draw(0, nullptr);
    if (graphics->CaptureFrameToTexture(kSnapshotTexture) == 0) GameSystem::Instance()->flags[kSnapshotWaiting] = 1;
    graphics->ClearDrawQueue();
    return;
  }
  party->IncreaseCounterClamped("TB", 1, 0, 4);
  PlayStarRushEntry(step);
  // The named boss always gives the richest rush, whatever the entry drew.
  party->SetCounter("SS", 7);
  party->SetCounter("SR", 1);
}
