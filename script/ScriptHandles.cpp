/*
 * Checks raw pointers coming back from scripts by comparing addresses, so a stale one can be
 * turned down without being read. Registered objects sit in one process-wide map from address to
 * kind, while party members and message frames are looked up in the lists that hold them. An
 * address counts as live until it is unregistered, so whoever deletes an object must unregister it
 * too.
 */
#include "script/ScriptHandles.h"

#include <algorithm>
#include <map>

#include "app/ActionManager.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "ui/WindowActions.h"

namespace scripthandles {
namespace {

std::map<const void*, ScriptHandleKind>& Registry() {
  static std::map<const void*, ScriptHandleKind> registry;
  return registry;
}

MapCharacterPlace g_place = nullptr;

bool InList(const std::vector<Character*>& list, const void* handle) {
  return std::find(list.begin(), list.end(), handle) != list.end();
}

}  // namespace

void Register(const void* object, ScriptHandleKind kind) {
  // Registering an address again replaces its kind.
  if (object) Registry()[object] = kind;
}

void Unregister(const void* object) { Registry().erase(object); }

bool IsLive(const void* object, ScriptHandleKind kind) {
  if (!object) return false;
  auto it = Registry().find(object);
  return it != Registry().end() && it->second == kind;
}

void Clear() { Registry().clear(); }

Character* CharacterOf(const void* handle) {
  if (!handle) return nullptr;
  if (IsLive(handle, ScriptHandleKind::kFigure)) return static_cast<Character*>(const_cast<void*>(handle));
  const PartyManager* party = GameSystem::Instance()->party;
  if (party && (InList(party->party, handle) || InList(party->reserve, handle)))
    return static_cast<Character*>(const_cast<void*>(handle));
  return nullptr;
}

ScriptMessageFrameAction* FrameOf(ActionManager* manager, const void* handle) {
  if (!manager || !handle) return nullptr;
  // Addresses are compared before the cast, because dynamic_cast reads the object and the handle
  // may be stale.
  for (Action* a : manager->conditions)
    if (a == handle) return dynamic_cast<ScriptMessageFrameAction*>(a);
  return nullptr;
}

void SetMapCharacterPlace(MapCharacterPlace lookup) { g_place = lookup; }

bool PlaceOfMapCharacter(const void* mapCharacter, float* x, float* y) {
  // With no lookup set or a null handle, x and y stay untouched.
  return g_place && mapCharacter && g_place(mapCharacter, x, y);
}

}  // namespace scripthandles
