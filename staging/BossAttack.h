// What both boss battles do in place of a member's weapon attack (their slot 30).
#pragma once

class FightScene;

// A member wielding "ステューピッドの剣" uses the skill of that name instead of striking, when
// the skill table has it: the skill becomes the chosen one, its target choice gives the
// command sub-state and 1 is returned. Otherwise 0 (the ordinary attack).
int UseSwordSkillInsteadOfAttack(FightScene& scene);
