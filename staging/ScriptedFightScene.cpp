/*
 * Supplies the shared steps of scripted battles: entry, the per-frame run, the lone enemy and the
 * acting member. BeginEntry has to run before a scene queues anything, because the SetUp it calls
 * is where the manager comes from.
 */
#include "staging/ScriptedFightScene.h"

#include "app/ActionManager.h"
#include "app/MissingNames.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "media/TextRenderer.h"
#include "platform/Debug.h"

Enemy* AddLoneEnemy(FightScene& scene, const AttributeRecord& record) {
  Enemy* enemy = scene.AddEnemy();
  enemy->CopyFrom(record);
  enemy->UpdateChipSize();
  enemy->slotIndex = 1;
  enemy->home = FigurePoint{192, 240, 0, 0};
  enemy->position = enemy->home;
  scene.targetUnit = enemy;
  return enemy;
}

void ScriptedFightScene::BeginEntry(std::intptr_t param) {
  state_ = kBeginTurn;
  entryParameter = param;
  textRenderer->ClearPage();
  SetUp();
}

// Without a manager the result is 1, the same as a finished timeline, so the scene cannot hang.
int ScriptedFightScene::Update(const InputFrame*) { return actions ? actions->Update() : 1; }

Enemy* ScriptedFightScene::AddStarEnemy(std::int32_t key, std::int32_t fallback) {
  GameSystem* game = GameSystem::Instance();
  const AttributeRecord* record = game->monsters ? game->monsters->Find(key) : nullptr;
  // The fallback key is tried only when the table exists but lacks the first key; without a table
  // both lookups are skipped and the battle has no enemy.
  if (!record && game->monsters) {
    ReportMissingName(missing::kRecord, "monster " + std::to_string(key));
    record = game->monsters->Find(fallback);
    if (!record) ReportMissingName(missing::kRecord, "monster " + std::to_string(fallback));
  }
  if (!record) {
    platform::DebugPrintf("%s: neither monster %d nor %d is in the monster table; the battle has no enemy\n",
                          Name().c_str(), static_cast<int>(key), static_cast<int>(fallback));
    // Clears a target left from before, so that it cannot outlast the failed lookup.
    targetUnit = nullptr;
    return nullptr;
  }
  return AddLoneEnemy(*this, *record);
}

Character* ScriptedFightScene::PickActor() {
  actingUnit = PickRandomLivingUnit(PartyList());
  if (!actingUnit) platform::DebugPrintf("%s: the party is empty; the battle has no acting member\n", Name().c_str());
  return actingUnit;
}
