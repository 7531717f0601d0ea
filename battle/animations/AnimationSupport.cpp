// The shared pieces of the effect-record, enemy-attack, rush and performance animations.
#include "battle/animations/AnimationSupport.h"

#include <cstdlib>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/GameSystem.h"

namespace animsupport {

// A null record returns the defaults at once, so callers can pass a failed lookup straight in.
// Otherwise the fields come from the record; only the column count and the rate have a lower limit
// here.
RecordLook ReadRecordLook(AttributeRecord* record, bool readRate) {
  RecordLook look;
  if (!record) return look;
  look.sound = record->GetString("効果音");
  look.picture = record->GetString("画像");
  look.frames = record->GetInt("アニメーション枚数");
  look.cell[0] = record->GetFloat("x");
  look.cell[1] = record->GetFloat("y");
  look.columns = static_cast<int>(record->GetFloat("w"));
  if (look.columns < 1) look.columns = 1;  // a sheet has at least one cell per row
  look.scale = record->GetFloat("倍率") * 0.01f;
  if (readRate) {
    look.rate = record->GetFloat("アニメーション速度") * 0.01f;
    // A speed of 250 gives a rate of 2.5, while 50 gives 0.5 and is raised to 1.0.
    // AnimateSelfDestruct divides by this rate and relies on it not being zero.
    if (look.rate < 1.0f) look.rate = 1.0f;
  }
  return look;
}

// For example, -50 comes back as 0.1, 600 is unchanged and infinity becomes 1000.
float GuardSpeed(float speed) {
  if (!(speed >= kSlowestSpeed)) return kSlowestSpeed;  // also catches not-a-number
  return speed > kFastestSpeed ? kFastestSpeed : speed;
}

// Unlike the rate in ReadRecordLook, a small positive value is kept: 50 gives 0.5.
float RecordSpeedPercent(AttributeRecord* record, const char* key, float fallback) {
  if (!record || !record->Has(key)) return fallback;
  const float value = record->GetFloat(key) * 0.01f;
  return value > 0 ? value : fallback;
}

void FigureImage::DrawAt(const float at[2], int, int) {
  if (!unit) return;
  // Drawing works on a copy of the position, so moving the image leaves the unit's own place on
  // the field alone.
  FigurePoint where = unit->position;
  where.x = at[0];
  where.y = at[1];
  // The image is drawn whether or not the unit itself is still shown on the field.
  const std::int32_t shown = unit->visible;
  // The flag is forced on just for this draw and restored below, so a hidden unit stays hidden
  // elsewhere.
  unit->visible = 1;
  unit->DrawAppearanceMarked(where, unit->mirrored, 0);
  unit->visible = shown;
}

std::unique_ptr<FigureImage> MakeFigureImage(Character* unit, float x, float y) {
  auto image = std::make_unique<FigureImage>(unit);
  image->point[0] = x;
  image->point[1] = y;
  return image;
}

// The caller gets the action back because its object is what a later tween has to move;
// AnimateSelfDestruct does this.
AfterimageAction* QueueStageAfterimage(ActionManager* manager, int step, Character* unit) {
  auto* afterimage = new AfterimageAction;
  const float stage[2] = {480, 240};
  afterimage->Setup(MakeFigureImage(unit, 480, 240), stage, 0);
  afterimage->blocking = 0;
  PushOrdered(manager, step, afterimage);
  return afterimage;
}

std::int32_t NextRaw() {
  RandomGenerator* random = GameSystem::Instance()->random.get();
  return random ? random->NextRaw() : 0;
}

// Taking the magnitude first keeps the remainder from being negative: a raw -7 with n = 5 gives 2,
// not -2. Without a generator the result is 0 for a positive n.
std::int32_t DrawBelow(std::int32_t n) {
  if (n < 1) return n;
  return std::abs(NextRaw()) % n;
}

Action* QueueCell(ActionManager* manager, int step, const std::string& picture, float x, float y, int flags,
                  bool blocking) {
  auto* cell = new CellSpriteAction;
  cell->Setup(picture.c_str(), x, y, 1, 0, flags);
  cell->blocking = blocking ? 1 : 0;
  PushOrdered(manager, step, cell);
  return cell;
}

Action* QueueSheet(ActionManager* manager, int step, const RecordLook& look, float x, float y) {
  auto* sheet = new SheetAnimationAction;
  const float at[2] = {x, y};
  sheet->Setup(look.picture.c_str(), at, look.cell, look.frames, look.rate, look.scale, look.columns, 0, 0);
  PushOrdered(manager, step, sheet);
  return sheet;
}

}  // namespace animsupport
