// What the skill animation routines of kinds 1-12, 17, 18 and 20 share: the chosen skill's name,
// its index in a routine's own name list, the guarded speeds read from effect records, and the
// action set-up every builder does (non-blocking flag, start key, ordered queue).
#pragma once

#include <initializer_list>
#include <string>

#include "app/Action.h"
#include "app/ActionManager.h"
#include "battle/FightScene.h"
#include "data/AttributeRecord.h"
#include "data/SkillTable.h"

namespace animations {

// The name of the skill a routine stages; empty without one.
inline std::string SkillName(const SkillDefinition* skill) { return skill ? skill->name : std::string(); }

// The index of name in the list by the dispatcher's prefix rule; -1 when it is in none.
inline int IndexOfName(const std::string& name, std::initializer_list<const char*> list) {
  int i = 0;
  for (const char* entry : list) {
    if (FightScene::NameMatches(name, entry)) return i;
    ++i;
  }
  return -1;
}

// A speed or rate of an effect record, times scale. A missing record, a missing key (which
// reads 0) or a negative value takes the routine's default: a blocking move or turn at rate 0
// would never end and hold the battle for good.
inline float RecordSpeed(AttributeRecord* record, const char* key, float scale, float fallback) {
  if (!record) return fallback;
  const float value = record->GetFloat(key) * scale;
  return value > 0 ? value : fallback;
}

// A speed worked out from positions, raised to fallback when it is not positive.
inline float GuardSpeed(float value, float fallback) { return value > 0 ? value : fallback; }

// Queues the action at step like every builder; nonBlocking clears its blocking flag.
template <class A>
A* Queue(ActionManager* manager, int step, A* action, bool nonBlocking = false) {
  if (nonBlocking) action->blocking = 0;
  PushOrdered(manager, step, action);
  return action;
}

}  // namespace animations
