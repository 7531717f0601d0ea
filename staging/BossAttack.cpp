/*
 * Swaps a weapon strike for the skill named like the sword, and writes to the scene only after
 * both the equipment check and the skill lookup succeed.
 */
#include "staging/BossAttack.h"

#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/SkillTable.h"

namespace {
constexpr char kSword[] = "ステューピッドの剣";
}

int UseSwordSkillInsteadOfAttack(FightScene& scene) {
  Character* actor = scene.actingUnit;
  if (!actor || !actor->IsEquippedWith(attr::kWeapon, kSword)) return 0;
  GameSystem* game = GameSystem::Instance();
  const SkillDefinition* skill = game->skills ? game->skills->Find(kSword) : nullptr;
  if (!skill) return 0;
  // Stored before the target choice runs.
  scene.chosenSkill = skill;
  scene.commandState = scene.ChooseSkillTarget(skill);
  return 1;
}
