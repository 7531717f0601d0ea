// What the effect-record, enemy-attack, rush and performance animations share: the look of a
// sheet read from an effect record, the guard that keeps a computed speed from stalling the
// battle, the afterimage figure and the random draws of the burst places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/actions/MotionActions.h"

class ActionManager;
class AttributeRecord;
class Character;

namespace animsupport {

// The sheet and cell look of an effect record; a missing record leaves the defaults, and so
// does readRate false for the rate.
struct RecordLook {
  std::string sound, picture;
  int frames = 10;
  float cell[2] = {0, 0};
  int columns = 1;
  float scale = 1.0f;
  float rate = 1.0f;  // "アニメーション速度" x 0.01, at least 1.0
};
RecordLook ReadRecordLook(AttributeRecord* record, bool readRate = true);

// A leg at speed v takes 1 / v seconds, so a speed worked out from positions that comes out
// zero or negative (a target standing at or right of the stage point) would never end: it
// is raised to the slowest speed the battle allows; a division by a zero distance gives an
// endless speed, which a first update of zero seconds would turn into not-a-number, so it is
// held to the fastest.
constexpr float kSlowestSpeed = 0.1f;
constexpr float kFastestSpeed = 1000.0f;
float GuardSpeed(float speed);

// A record's percentage speed ("移動速度") x 0.01; missing, zero or negative keeps the
// routine's own value, as without a record.
float RecordSpeedPercent(AttributeRecord* record, const char* key, float fallback);

// The acting unit's figure as an afterimage draws it: through the unit's marked draw at each
// recorded point. The afterimage owns and deletes this object, never the unit, which lives on
// elsewhere (a self-destructed member stays in the lost list).
class FigureImage : public DrawableObject {
 public:
  explicit FigureImage(Character* figure) : unit(figure) {}
  void DrawAt(const float at[2], int arg, int flag) override;
  Character* unit = nullptr;
};
std::unique_ptr<FigureImage> MakeFigureImage(Character* unit, float x, float y);
// The unit's afterimage from the stage point, non-blocking, queued at step; the routine's
// tweens move its object.
AfterimageAction* QueueStageAfterimage(ActionManager* manager, int step, Character* unit);

// The magnitude of the next raw value modulo n (n below 1: n itself, without a draw).
std::int32_t DrawBelow(std::int32_t n);
std::int32_t NextRaw();

// A cell animation (ten cells of a four-column grid in a second) on layer 0.
Action* QueueCell(ActionManager* manager, int step, const std::string& picture, float x, float y, int flags,
                  bool blocking);
// A sheet animation of the look at a point, layer 0, draw flags 0, blocking.
Action* QueueSheet(ActionManager* manager, int step, const RecordLook& look, float x, float y);

}  // namespace animsupport
