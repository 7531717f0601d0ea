// The script-only waits and what the module functions share with their tests: the path search
// that Move.AStar asks and the area text that System.Push and Change hand the next scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"

class TileMap;

// Script.Wait: done once (game clock - start) > ms; a start still ahead (the call's clock + 1)
// is not yet reached, not a wrap-around to a huge elapsed time.
class ScriptWaitAction : public WaitAction {
 public:
  int Update() override;
};

// Script.KeyWait: done on a move or decide or cancel, or as ScriptWaitAction (ms -1: input only).
class ScriptKeyWaitAction : public WaitInputAction {
 public:
  int Update() override;
};

// The direction codes (1 up, 2 right, 3 down, 4 left) of a path over the map from cell
// (fromX, fromY) to (toX, toY), last step first; empty when there is none. The search itself
// comes with the map characters; until then no path is found.
std::vector<int> FindPath(const TileMap* map, int fromX, int fromY, int toX, int toY);

namespace scriptmodules {

// The area the next field scene reads ("町" until a script changes it); System.Push and
// Change pass its address as the scene parameter.
std::string& AreaText();

}  // namespace scriptmodules
