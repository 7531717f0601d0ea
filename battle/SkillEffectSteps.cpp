// The generic steps the skill animations combine: the ray of the 怪光線 skills, the falling
// star showers, and the crowds that fly across the screen for the group summons. Their looks
// come from effect records of the settings table; a missing record leaves the defaults.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/RecordTable.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

// Without a generator this is 0, so the remainders taken from it stay valid and the sprites fall
// back to fixed places.
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }

constexpr float kPi = 3.14159265f;
// The floor for a flight's speed; at 0.1 a leg lasts 1 / 0.1 = 10 seconds.
constexpr float kSlowestSpeed = 0.1f;

// The ray record of each beam skill; later entries that match win over earlier ones.
const std::pair<const char*, const char*> kBeamRecords[] = {
    {"怪光線（白）", "怪光線白"},
    {"怪光線（青）", "怪光線青"},
    {"怪光線（黄）", "怪光線黄"},
    {"怪光線（赤）", "怪光線赤"},
    {"怪光線（紫）", "怪光線紫"},
    {"怪光線（七色）", "怪光線七色"},
    {"シメツケチカンビーム", "シメツケチカンビーム"},
    {"空中怪光線（白）", "空中怪光線白"},
    {"空中怪光線（青）", "空中怪光線青"},
    {"空中怪光線（黄）", "空中怪光線黄"},
    {"空中怪光線（赤）", "空中怪光線赤"},
    {"空中怪光線（紫）", "空中怪光線紫"},
    {"空中怪光線（七色）", "空中怪光線七色"},
    {"空中シメツケチカンビーム", "空中シメツケチカンビーム"},
};

// The length must agree with the Next(28) draw in ScheduleMonsterParade.
const char* const kParadePictures[28] = {
    "アークビー.png", "ウィグレット.png", "テンチュル.png",     "エスタン.png",     "ドリヤ.png",   "ドンキュー.png",
    "ヌコラク.png",   "ノスラン.png",     "クズポシ.png",       "ハマリヤ.png",     "バラゾー.png", "バルハン.png",
    "バルパル.png",   "ピマワリ.png",     "ピング.png",         "プトリトット.png", "スズサン.png", "スペセン.png",
    "ペリア.png",     "タイヤー.png",     "ダイトーリョー.png", "ダイガム.png",     "チョモエ.png", "ボリオン.png",
    "メガト.png",     "モスマン.png",     "ヤミト.png",         "ライジン.png",
};

// The looks of a crowd flight, shared by the sprites of one group. The defaults put 256 sprites
// over a stretch 1248 wide, and at speed 0.375 a leg lasts about 2.7 seconds.
struct FlightLook {
  int count = 256;
  int distance = 1248;
  float speed = 0.375f;
};

// A record that is found replaces all three defaults together. Only the speed is bounded
// afterwards; a count of zero or less makes the callers' loops queue no sprite.
FlightLook ReadFlightLook() {
  FlightLook look;
  if (AttributeRecord* record = FightScene::FindEffectRecord("スター群予告")) {
    look.count = record->GetInt("表示");
    look.distance = record->GetInt("距離");
    look.speed = record->GetFloat("速度");
  }
  // A leg at speed s takes 1 / s seconds: a record's zero or negative speed would never end.
  if (look.speed < kSlowestSpeed) look.speed = kSlowestSpeed;
  return look;
}

void QueueFlight(ActionManager* manager, int step, const char* picture, float x0, float y0, const FlightLook& look,
                 float scale, int layer, int drawFlags) {
  // Both callers start sprites at 768 or beyond but short of 768 + distance, so each one ends left
  // of 768 - 896 = -128, past the left edge. With distance 1248, a sprite from 768 flies to -1376.
  // The legs have equal length and speed, which keeps the spacing of the crowd during the flight.
  const WaypointPath path{{x0, y0, look.speed}, {x0 - static_cast<float>(look.distance) - 896, y0, look.speed}};
  auto* flight = new WaypointImageAction;
  flight->Setup(nullptr, picture, path, scale, layer, drawFlags);
  PushOrdered(manager, step, flight);
}

}  // namespace

// Gives null when no settings table is loaded, so callers must test the result before reading it.
AttributeRecord* FightScene::FindEffectRecord(const std::string& name) {
  GameSystem* game = GameSystem::Instance();
  return game->settings ? game->settings->Find(name) : nullptr;
}

// Missing units are picked at random and stored in the scene's own members, so later steps see the
// same pair. The ray is queued at the given step and that step is returned unchanged, also when no
// pair can be found and nothing is queued.
int FightScene::ScheduleBeam(int step, const std::string& skillName, const float* start) {
  if (!actingUnit) actingUnit = PickRandomTarget(PartyList());
  if (!targetUnit) targetUnit = PickRandomUnit(liveEnemies);
  if (!actingUnit || !targetUnit) return step;
  // The ray leaves a quarter of the figure's height above the start point: for a height of 96 and
  // the default y of 240 that is 216.
  const float from[2] = {start ? start[0] : 480.0f, (start ? start[1] : 240.0f) - actingUnit->chipHeight * 0.25f};
  const float to[2] = {targetUnit->position.x + targetUnit->chipWidth * 0.25f,
                       targetUnit->position.y - targetUnit->chipHeight * 0.5f};
  // The scan has no break. The shortened name "怪光線" begins six entries and ends with 怪光線七色, the
  // last of them. No match leaves null, and the defaults below apply.
  const char* recordName = nullptr;
  for (const auto& [skill, record] : kBeamRecords)
    if (NameMatches(skillName, skill)) recordName = record;
  AttributeRecord* record = recordName ? FindEffectRecord(recordName) : nullptr;
  float length = 128, period = 2.0f, amplitude = 0;
  std::string sound;
  std::uint32_t colour = 0;
  if (record) {
    length = record->GetFloat("長さ");
    period = record->GetFloat("周期");
    amplitude = record->GetFloat("振幅");
    sound = record->GetString("効果音");
    const std::string hex = record->GetString("色");
    // The mask keeps the six low hex digits and the top byte is forced to full: "80ff00" becomes
    // 0xff80ff00. An empty text leaves 0, which differs from black, 0xff000000.
    if (!hex.empty())
      colour = 0xff000000u | (static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)) & 0xffffff);
  }
  ScheduleSound(step, sound);
  auto* ray = new StretchSpriteAction;
  ray->Setup("effectCircle.png", from[0], from[1], to[0], to[1], static_cast<int>(length), period, amplitude, colour);
  PushOrdered(Manager(), step, ray);
  return step;
}

// Queues one flash, then the stars with a sound for each, all at the same step, and returns the
// step that the closing shake and flash burst gives. A count of zero leaves just the flash and the
// burst.
int FightScene::ScheduleStarShower(ActionManager* manager, int step, int count, const std::vector<Character*>& units) {
  auto* flash = new StarNoticeFlashAction;
  flash->Setup(0.25f, 0.3f, 0xFFFFFF);
  PushOrdered(manager, step, flash);
  static const std::uint32_t kColours[6] = {0xff00ff, 0xffff00, 0x00ffff, 0x0000ff, 0x00ff00, 0xff0000};
  for (int i = 0; i < count; ++i) {
    // The stars share one step and one velocity, so the scattered start points, x from 656 to 1295
    // and y from -16 up to -495, are what makes them arrive one after another.
    const float point[3] = {656.0f + static_cast<float>(Raw() % 640), -16.0f - static_cast<float>(Raw() % 480), 0.25f};
    const float velocity[3] = {-9.6f, 7.2f, 0};
    const float angle = static_cast<float>(Raw() % 360) * kPi / 180;
    // Between 15 and 29 degrees, turned into radians and negated.
    const float spin = -static_cast<float>(15 + Raw() % 15) * kPi / 180;
    auto* star = new ParticleTrailAction;
    star->Setup(nullptr, "star.png", point, velocity, 1, angle, spin, kColours[i % 6]);
    PushOrdered(manager, step, star);
    ScheduleSound(step, "星予告");
  }
  return ScheduleShakeFlashBurst(step, units);
}

// Without a generator the shower has 25 stars.
int FightScene::ScheduleStarShowerRandom(ActionManager* manager, int step, const std::vector<Character*>& units) {
  return ScheduleStarShower(manager, step, Random() ? Random()->RangeOpenLow(24, 32) : 25, units);
}

int FightScene::ScheduleFlightGroup(ActionManager* manager, int step, const char* picture,
                                    const std::vector<Character*>& units, const char* sound) {
  const FlightLook look = ReadFlightLook();
  ScheduleSound(step, sound ? sound : "");
  for (int i = 0; i < look.count; ++i) {
    // The test keeps a distance of 0 out of the remainder, where it would divide by zero.
    const float x0 = 768.0f + (look.distance != 0 ? static_cast<float>(Raw() % look.distance) : 0.0f);
    // Odd sprites fly in the upper half, even ones in the lower.
    const float y0 = static_cast<float>((Raw() % 12) * 20 + (i % 2 == 0 ? 240 : 0));
    // From 0.50 to 1.49 of the picture's size.
    const float scale = static_cast<float>(Raw() % 100 + 50) / 100;
    // The value is dropped, but the call moves the generator on. Without it the later draws would
    // get other values.
    Raw();
    QueueFlight(manager, step, picture, x0, y0, look, scale, 3, 0);
  }
  ScheduleSoundStop(manager, step, "スター群予告");
  return ScheduleShakeFlashBurst(step, units);
}

// Differs from ScheduleFlightGroup in that each sprite draws its own picture and all keep scale 1.
int FightScene::ScheduleMonsterParade(ActionManager* manager, int step, const std::vector<Character*>& units) {
  const FlightLook look = ReadFlightLook();
  ScheduleSound(step, "スター群予告");
  for (int i = 0; i < look.count; ++i) {
    const float x0 =
        static_cast<float>(Random() && look.distance != 0 ? Random()->RangeHalfOpen(768, look.distance + 768) : 768);
    // Twelve rows 20 apart: 0 to 220 for odd sprites, 240 to 460 for even ones.
    const float y0 = static_cast<float>((Raw() % 12) * 20 + (i % 2 == 0 ? 240 : 0));
    const char* picture = kParadePictures[Random() ? Random()->Next(28) : 0];
    Raw();
    QueueFlight(manager, step, picture, x0, y0, look, 1.0f, 2, 0x10000000);
  }
  ScheduleSoundStop(manager, step, "スター群予告");
  return ScheduleShakeFlashBurst(step, units);
}
