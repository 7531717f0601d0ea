// The game objects scripts hold as light userdata, checked before use: a handle is used only
// when it names a live object of the kind the function expects. Stale handles (an object
// deleted since), wrong kinds and forged numbers are bad handles: the function does nothing.
#pragma once

class ActionManager;
class Character;
class ScriptMessageFrameAction;

enum class ScriptHandleKind { kMap, kFigure, kPicture, kMapCharacter, kManager, kScene };

namespace scripthandles {

// The objects that make and delete what scripts see register and unregister it.
void Register(const void* object, ScriptHandleKind kind);
void Unregister(const void* object);
bool IsLive(const void* object, ScriptHandleKind kind);
// Forgets every registration (tests).
void Clear();

// A character: a member of the party or the reserve, or a registered figure.
Character* CharacterOf(const void* handle);
// A message frame that is still in the manager's persistent queue.
ScriptMessageFrameAction* FrameOf(ActionManager* manager, const void* handle);

// Where a map character stands (pixels), for the path search; set by whoever makes them.
using MapCharacterPlace = bool (*)(const void* mapCharacter, float* x, float* y);
void SetMapCharacterPlace(MapCharacterPlace lookup);
bool PlaceOfMapCharacter(const void* mapCharacter, float* x, float* y);

}  // namespace scripthandles
