// Kinds 9 and 10: the summons, in which the party steps aside for a creature that crosses a
// flashing screen or for a crowd flying by, and the star gifts that fly stars into a member's
// slots. The star gift is the one kind here that changes the game: each arriving star raises
// the member's "星の数".
#include <algorithm>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/RoutineHelpers.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/SkillTable.h"

using animations::IndexOfName;
using animations::Queue;
using animations::RecordSpeed;
using animations::SkillName;

namespace {

enum class Summoned { kCreature, kFlight, kStarShower, kParade };

struct Summon {
  const char* name;
  Summoned presentation;
  const char* picture;
  std::uint32_t flash;
};

const Summon kSummons[11] = {
    {"ゾンビ召喚", Summoned::kCreature, "ゾンビ.png", 0xffa757a8},
    {"バンパイア召喚", Summoned::kCreature, "バンパイヤ.png", 0xffff0000},
    {"ドラゴンゾンビ召喚", Summoned::kCreature, "ドラゴンゾンビ.png", 0xffffd400},
    {"ハデス召喚", Summoned::kCreature, "ハデス.png", 0xff0000ff},
    {"千年髑髏召喚", Summoned::kCreature, "_千年髑髏.png", 0xffb9c42f},
    {"ハト群召喚", Summoned::kFlight, "ハト群のハト.png", 0},
    {"牛群召喚", Summoned::kFlight, "牛群の牛.png", 0},
    {"マグロ群召喚", Summoned::kFlight, "マグロ群のマグロ.png", 0},
    {"流星群召喚", Summoned::kStarShower, nullptr, 0},
    {"魔王群召喚", Summoned::kParade, nullptr, 0},
    {"ファイアホース", Summoned::kCreature, "ファイアホース.png", 0xfff8aba6},
};

}  // namespace

int FightScene::AnimateSummon(int& step, int critical) {
  const int i =
      std::max(0, IndexOfName(SkillName(chosenSkill), {"ゾンビ召喚", "バンパイア召喚", "ドラゴンゾンビ召喚",
                                                       "ハデス召喚", "千年髑髏召喚", "ハト群召喚", "牛群召喚",
                                                       "マグロ群召喚", "流星群召喚", "魔王群召喚", "ファイアホース"}));
  const Summon& summon = kSummons[i];
  AttributeRecord* record = FindEffectRecord(summon.name);
  const float v = RecordSpeed(record, "移動速度", 0.01f, 2.0f);
  const std::string sound = record ? record->GetString("効果音") : std::string();
  const int s = ScheduleSkillBalloon(step, critical, false);
  SchedulePartyShift(s + 1, v, 1);
  const std::vector<Character*> enemies(liveEnemies.begin(), liveEnemies.end());
  int t = s + 4;
  switch (summon.presentation) {
    case Summoned::kFlight:
      ScheduleFlightGroup(Manager(), s + 3, summon.picture, enemies, sound.c_str());
      break;
    case Summoned::kStarShower:
      ScheduleStarShowerRandom(Manager(), s + 3, enemies);
      break;
    case Summoned::kParade:
      ScheduleMonsterParade(Manager(), s + 3, enemies);
      break;
    case Summoned::kCreature: {
      // It shimmers into view where the party stood, then crosses to the left edge in half a
      // second while the background flashes in its colour.
      Queue(Manager(), s + 3, (new TweenSpriteAction)->Setup(SpriteAction::kAtlas, summon.picture, 480, 208));
      const WaypointPath path{{480, 208, 2.0f}, {-32, 208, 2.0f}};
      Queue(Manager(), s + 4, (new WaypointImageAction)->Setup(SpriteAction::kAtlas, summon.picture, path, 1.0f, 3, 0));
      ScheduleSound(s + 4, sound);
      Queue(Manager(), s + 4, (new ClearColorPulseAction)->Setup(30, 0xff000000u, summon.flash), true);
      t = s + 5;
      break;
    }
  }
  for (Character* member : PartyList()) {
    const float shifted[3] = {member->home.x + 256, member->home.y, 100.0f};
    ScheduleUnitPath(t, member, shifted);
  }
  for (Character* member : PartyList()) ScheduleMoveHome(t + 1, member, v);
  step = t + 2;
  return step;
}

int FightScene::AnimateStarGift(int& step, int critical) {
  const int i = std::max(0, IndexOfName(SkillName(chosenSkill), {"★", "★★", "★★★"}));
  const int s = ScheduleSkillBalloon(step, critical, false);
  ScheduleStarGain(s, targetUnit, i + 1);
  step = s;
  return step;
}
