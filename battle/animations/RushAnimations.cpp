// Animation kind 20: the nine rush attacks, each its own choreography of dashes, turns, jumps
// and sounds around the target. Speeds scale with the record's "移動速度"; the legs whose
// speed comes from positions go through the speed guard, so a target standing where the
// distance comes out zero still lets the battle go on. Every branch brings the member home.
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/ActionManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/AnimationSupport.h"
#include "battle/animations/RoutineHelpers.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/SkillTable.h"
#include "media/TextureAtlas.h"

using animsupport::GuardSpeed;

namespace {

// Stages a rush attack by queueing moves, turns, sounds and waits at steps counted from the one
// the skill balloon returns. The skill's name selects a case, and small lambdas wrap the
// scheduling calls the cases share. Coordinates and speeds are worked out while queueing, before
// any of the moves has run, so each leg has to assume where the one before it ends. A case that
// mirrors the member, sets its marks or displaces the target also queues the undoing, and the last
// step goes back to the caller through step.
const char* const kSlapPictures[3] = {"張り手１.png", "張り手２.png", "張り手３.png"};
const char* const kRushSounds[5] = {"乱舞1", "乱舞2", "乱舞3", "乱舞4", "乱舞5"};
constexpr const char* kKiBall = "気合弾.png";
constexpr int kKiBallLayer = 2;  // in front of the units (layer 3)

// The raw number may be negative, and so would its remainder be: -7 becomes 7 and picks entry 2.
const char* RushSoundOf(std::int32_t raw) { return kRushSounds[std::abs(raw) % 5]; }

}  // namespace

int FightScene::AnimateRushAttack(int& step, int criticalMultiplier) {
  const std::string name = chosenSkill ? chosenSkill->name : "";
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  AttributeRecord* record = FindEffectRecord(name);
  const float r = animsupport::RecordSpeedPercent(record, "移動速度", 1.0f);
  const std::string snd = record ? record->GetString("効果音") : "";
  // The position in this list is the case number below, so a new name in the middle would shift
  // the later cases. The default case can only be 8, since -1 returns early.
  const int i = animations::IndexOfName(name, {"ＭＰギャンブル", "大暴走", "ＴＥＮ烈張り手", "カウンター", "不意打ち",
                                               "ジャンプ", "スルー＆アタック", "スルー＆気合弾", "出戻り斬り"});
  Character* a = actingUnit;
  Character* t = targetUnit;
  if (!a || !t || i < 0) return step = s;

  const auto path = [&](int at, Character* unit, float x, float y, float speed) {
    const float to[3] = {x, y, speed};
    ScheduleUnitPath(at, unit, to);
  };
  const auto relative = [&](int at, Character* unit, float dx, float dy, float speed) {
    const float by[3] = {dx, dy, speed};
    ScheduleUnitPathRelative(at, unit, by);
  };
  const auto setAt = [&](int at, Character* unit, float x, float y) {
    const float to[2] = {x, y};
    ScheduleSetUnitPosition(at, unit, to);
  };
  const auto turn = [&](int at, int flag) { ScheduleUnitMirrored(at, a, flag); };
  const auto marks = [&](int at, int bits) { ScheduleKeepCount(at, a, bits); };
  const auto home = [&](int at, float speed) { path(at, a, a->home.x, a->home.y, speed); };
  // Turned back, set down behind the party and walked in: returns k + 3.
  const auto standardReturn = [&](int k) {
    // Used once the member has run off the screen, so that the jump to the right of its home is
    // not seen. The marks are cleared before the walk in.
    turn(k, 0);
    setAt(k + 1, a, a->home.x + 256, a->home.y);
    marks(k + 2, 0);
    home(k + 3, 2.0f);
    return k + 3;
  };
  // tx is where the target stands now, thx and thy its home; cases that move the target send it
  // back to the home point.
  const float tx = t->position.x, tw = t->chipWidth;
  const float thx = t->home.x, thy = t->home.y;

  switch (i) {
    case 0: {  // a dash to and fro past the target
      ScheduleSound(s, snd);
      // Longer legs get higher speeds. With tx = 200, tw = 64 and r = 1 the turning points are 72
      // and 328, and the three speeds 10.2, 6.4 and 11.4.
      const float x1 = tx - 2 * tw, x2 = tx + 2 * tw;
      path(s + 1, a, x1, 240, GuardSpeed((480 - x1) * 0.025f * r));
      turn(s + 2, 1);
      path(s + 3, a, x2, 240, GuardSpeed(std::fabs(x1 - x2) * 0.025f * r));
      turn(s + 4, 0);
      path(s + 5, a, -128, 240, GuardSpeed((x2 + 128) * 0.025f * r));
      return step = standardReturn(s + 6);
    }
    case 1: {  // a zigzag over the whole screen
      ScheduleSound(s, snd);
      path(s + 1, a, -64, -64, 13.6f * r);
      int k = s + 2;
      // x and y follow the end of the last leg for the next speed and height, though y starts from
      // 0 and not from the -64 just reached. The laps run at heights 48 and 96, 144 and 192, 240
      // and 288; the exit at 336 continues the spacing. The first crossing is 704 px long and the
      // other five 640.
      float x = -64, y = 0;
      for (int lap = 0; lap < 3; ++lap, k += 6) {
        turn(k, 1);
        ScheduleSound(k + 1, snd);
        y += 48;
        path(k + 2, a, 640, y, GuardSpeed(std::fabs(640 - x) * 0.025f * r));
        x = 640;
        turn(k + 4, 0);
        ScheduleSound(k + 4, snd);
        y += 48;
        path(k + 5, a, 0, y, GuardSpeed(std::fabs(x) * 0.025f * r));
        x = 0;
      }
      turn(k + 1, 1);
      ScheduleSound(k + 1, snd);
      path(k + 2, a, 720, 336, GuardSpeed(std::fabs(720 - x) * 0.025f * r));
      return step = standardReturn(k + 3);
    }
    case 2: {  // thirty slaps
      const float x1 = tx - 2 * tw;
      path(s + 1, a, x1, 240, GuardSpeed((480 - x1) * 0.025f * r));
      int k = s + 2;
      // The second row mirrors the first, so the shift changes sides at each slap, also from one
      // lap to the next: 4, -4, 4, then -4, 4, -4.
      static const float kOffsets[2][3] = {{4, -4, 4}, {-4, 4, -4}};
      // Ten laps of three pictures at two steps each take k from s + 2 to s + 62, which is also
      // the step of the last slap.
      for (int lap = 0; lap < 10; ++lap)
        for (int p = 0; p < 3; ++p, k += 2) {
          const float x = tx + tw + kOffsets[lap % 2][p];
          setAt(k + 1, a, x, 240);
          auto* slap = new RateSpriteAction;
          slap->Setup(SpriteAction::kAtlas, kSlapPictures[p], x, 260, 1, 25.0f);
          slap->drawFlags = 10;
          PushOrdered(Manager(), k + 2, slap);
          ScheduleSound(k + 2, RushSoundOf(animsupport::NextRaw()));
        }
      turn(k, 1);
      home(k + 1, 2.0f);
      turn(k + 1, 0);
      return step = k + 1;
    }
    case 3: {  // the target lunges, the member meets it
      path(s + 1, t, 432, thy, 8);
      ScheduleSound(s + 1, "剣を構える");
      marks(s + 1, 1);
      path(s + 2, a, 432, thy, 12 * r);
      ScheduleSound(s + 4, snd);
      path(s + 5, a, 432, thy, 12 * r);
      path(s + 7, a, -48, thy, 4);
      // The target was drawn out to x 432 and has to be sent back, or it would stay there after
      // the attack.
      path(s + 9, t, thx, thy, GuardSpeed(std::fabs(thx + 288) * 0.025f * r));
      setAt(s + 10, a, a->home.x + 256, a->home.y);
      marks(s + 11, 0);
      marks(s + 12, 0);
      home(s + 13, 2.0f);
      return step = s + 13;
    }
    case 4: {  // a surprise attack from behind the enemies
      path(s + 1, a, 736, 240, 6.4f * r);
      setAt(s + 2, a, -128, 240);
      turn(s + 2, 1);
      // One chip width left of the target's home. With thx = 200 and tw = 64 that is 136, giving
      // speeds of 6 for the approach and 6.36 for the run back at r = 1.
      const float x = thx - tw;
      path(s + 3, a, x, 240, GuardSpeed(std::fabs(x - 256) * 0.05f * r));
      ScheduleWait(s + 5, 200);
      ScheduleSound(s + 6, snd);
      path(s + 7, a, 480, 240, GuardSpeed(std::fabs(x + 288) * 0.015f * r));
      home(s + 9, 2.0f);
      turn(s + 10, 0);
      return step = s + 14;
    }
    case 5: {  // a leap and a plunge
      // Only a missing record waits a second; a record without the key reads 0.
      const int w = record ? record->GetInt("ウエイト") : 1000;
      ScheduleSound(s + 1, snd);
      const float leap[4] = {192, -16, 480, 240};
      ScheduleActorJump(s + 1, leap, 0, 1280, r);
      ScheduleWait(s + 3, w);
      // Set 480 above the target's home and dropped onto it, the point the bounce then starts
      // from.
      setAt(s + 4, a, thx, thy - 480);
      path(s + 5, a, thx, thy, 4 * r);
      ScheduleSound(s + 6, "剣で斬る");
      const float bounce[4] = {thx - 320, thy, thx, thy};
      ScheduleActorJump(s + 7, bounce, 0, 320, r);
      setAt(s + 9, a, a->home.x + 256, a->home.y);
      marks(s + 10, 0);
      home(s + 11, 2.0f);
      return step = s + 12;
    }
    case 6:
    case 7: {  // the target is knocked into the air
      ScheduleActorBeside(s + 1, t, 3.0f);
      // The two offsets cancel out, so the member is lifted by 8 only while the target is being
      // struck.
      const float up[2] = {0, -8}, down[2] = {0, 8};
      ScheduleOffsetUnitPosition(s + 2, a, up);
      ScheduleSound(s + 3, "ドン");
      // Goes to 360 above the home; both cases later lower the target by a relative 360, so the
      // heights must agree for it to land at home.
      path(s + 4, t, thx, thy - 360, 6);
      ScheduleOffsetUnitPosition(s + 5, a, down);
      if (i == 6) {
        ScheduleSound(s + 5, "剣を構える");
        marks(s + 6, 1);
        ScheduleWait(s + 6, 300);
        relative(s + 8, a, 0, -360, 6);
        ScheduleSound(s + 8, "ジャンプ");
        ScheduleWait(s + 8, 200);
        ScheduleSound(s + 9, "剣で斬る");
        ScheduleWait(s + 9, 100);
        ScheduleSound(s + 10, "剣で斬る");
        ScheduleWait(s + 10, 500);
        marks(s + 11, 0);
        setAt(s + 12, a, a->home.x + 128, a->home.y);
        relative(s + 13, t, 0, 360, 6);
        home(s + 13, 4.0f);
        return step = s + 13;
      }
      turn(s + 5, 1);
      home(s + 6, 4.0f);
      turn(s + 6, 0);
      // Stays 0 by 0 without an atlas, and the ball then starts exactly at the member's home.
      float size[2] = {0, 0};
      if (TextureAtlas* atlases = GameSystem::Instance()->atlases.get())
        atlases->GetSpriteSize(SpriteAction::kAtlas, kKiBall, &size[0], &size[1]);
      // The ball starts at the member's home less the whole picture size.
      const float bx = a->home.x - size[0], by = a->home.y - size[1];
      auto* ball = new SpriteAction;
      ball->Setup(SpriteAction::kAtlas, kKiBall, bx, by, 1, 0xffffffffu);
      ball->layer = kKiBallLayer;
      ball->blocking = 0;
      PushOrdered(Manager(), s + 7, ball);
      ScheduleWait(s + 8, 300);
      // The resting ball goes in the same step in which the flying picture starts from the same
      // point, so the one takes over from the other.
      ScheduleRemoveAction(s + 9, ball);
      ScheduleSound(s + 9, "気合弾");
      auto* flight = new DamageNumberAction;  // the picture with its fading trail
      flight->Setup(nullptr, kKiBall, {{bx, by, 2.0f}, {thx, thy - 360, 2.0f}});
      PushOrdered(Manager(), s + 9, flight);
      ScheduleWait(s + 10, 250);
      ScheduleSound(s + 11, "ドン");
      ScheduleWait(s + 11, 250);
      relative(s + 13, t, 0, 360, 6);
      return step = s + 14;
    }
    default: {  // 8: slash, back off, slash again
      ScheduleSound(s, "剣を構える");
      marks(s + 1, 1);
      // Here a farther target means a slower run, and the record's speed plays no part: thx = 224
      // gives 128 / 256 * 4 = 2, thx = 352 gives 4.
      const float v = GuardSpeed(static_cast<float>(128.0 / (480.0 - thx) * 4.0));
      path(s + 2, a, thx, thy, v);
      ScheduleSound(s + 3, "剣で斬る");
      // Backs off by 128 and returns by the same amount, so the second slash also falls at the
      // target's home.
      relative(s + 4, a, -128, 0, 4);
      turn(s + 5, 1);
      relative(s + 6, a, 128, 0, 4);
      ScheduleSound(s + 7, "剣で斬る");
      path(s + 8, a, 480, 240, v);
      marks(s + 9, 0);
      home(s + 10, v);
      turn(s + 10, 0);
      return step = s + 14;
    }
  }
}
