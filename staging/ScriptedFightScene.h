// The base of the battles that are one scripted timeline rather than a turn loop: Enter
// queues every step of the fight on the scene's action manager, Update only runs it, and
// the scene is over when the manager is idle. None sets a request, so the default pop
// returns to the scene below. Leave releases the resources and does none of the ordinary
// battle's after-battle steps.
#pragma once

#include <cstdint>
#include <string>

#include "battle/FightScene.h"

class Enemy;
class AttributeRecord;

// Adds `record` as the battle's one enemy, in the middle slot at (192, 240), and makes it the
// target.
Enemy* AddLoneEnemy(FightScene& scene, const AttributeRecord& record);

class ScriptedFightScene : public FightScene {
 public:
  int Update(const InputFrame* input) override;
  void Leave(std::string) override { ReleaseResources(); }

 protected:
  // The start of every scripted Enter: the first turn state, the entry parameter kept, the
  // battle text page cleared and SetUp run.
  void BeginEntry(std::intptr_t param);
  // The monster-table entry `key`, else `fallback`, added as the one enemy at (192, 240) and
  // made the target; null (with a diagnostic naming both) when neither exists.
  Enemy* AddStarEnemy(std::int32_t key, std::int32_t fallback);
  // The acting member: a random living one, null (with a diagnostic) without a party.
  Character* PickActor();
};
