// Animation kind 22, the performances: the lullaby and the recital wash the screen in the
// record's colour under a sheet over the enemy line; the two wild dances send the member's
// afterimage to the target under a coloured overlay while bursts go off around it; the
// moonsault leaps before a backdrop and spins down onto the target.
#include <cstdlib>
#include <string>

#include "app/ActionManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/AnimationSupport.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/SkillTable.h"

using animsupport::NextRaw;
using animsupport::ReadRecordLook;
using animsupport::RecordLook;

namespace {

// Turns a performance skill into actions queued at numbered steps, counted from the step the skill
// balloon returns. The skill's name gives an index that picks the choreography, while its effect
// record supplies such things as colour, picture and sound. The songs use neither member nor
// target, so they come before the check for both. Later steps fade or move queued objects through
// plain pointers, so an object's removal has to come after the last step that uses it.
const char* const kPerformances[] = {"子守唄", "リサイタル", "鶴亀乱舞", "魔王乱舞", "ムーンサルトり"};
const char* const kDemonDances[6] = {"魔王乱舞１.png", "魔王乱舞２.png", "魔王乱舞３.png",
                                     "魔王乱舞４.png", "魔王乱舞５.png", "魔王乱舞６.png"};
const char* const kDanceSounds[5] = {"乱舞1", "乱舞2", "乱舞3", "乱舞4", "乱舞5"};
constexpr const char* kBackdrop = "背景ーＡ.png";
constexpr int kBurstBox = 300;  // the bursts' box, centred on the target's right edge
constexpr int kSpinBit = 2;

// The caller compares the result with fixed numbers (0 and 1 the songs, 2 and 3 the dances,
// otherwise the moonsault), so the order of the list matters. The first match wins.
int PerformanceIndex(const std::string& name) {
  for (int i = 0; i < 5; ++i)
    if (FightScene::NameMatches(name, kPerformances[i])) return i;
  return -1;
}

// A negative raw number would leave a negative remainder: -7 % 6 is -1, an index before the array,
// while 7 % 6 is 1.
int Magnitude(std::int32_t raw) { return std::abs(raw); }

FadeValueAction* MakeFade(float* value, float from, float to) {
  auto* fade = new FadeValueAction;
  fade->target = value;
  fade->from = from;
  fade->to = to;
  return fade;
}

FlagBitsAction* MakeFlagBits(Character* unit, int mode, int bits) {
  auto* flags = new FlagBitsAction;
  flags->target = unit;
  flags->params[0] = mode;
  flags->params[1] = bits;
  return flags;
}

}  // namespace

int FightScene::AnimatePerformance(int& step, int criticalMultiplier) {
  const std::string name = chosenSkill ? chosenSkill->name : "";
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  AttributeRecord* record = FindEffectRecord(name);
  const RecordLook look = ReadRecordLook(record);
  // Read as hexadecimal and cut to the low 24 bits: "80ff8000" gives 0xff8000. Without a record
  // the colour is 0.
  const std::uint32_t colour =
      record ? static_cast<std::uint32_t>(std::strtoul(record->GetString("色").c_str(), nullptr, 16)) & 0xffffffu : 0;
  const int i = PerformanceIndex(name);
  Character* a = actingUnit;
  Character* t = targetUnit;

  if (i == 0 || i == 1) {  // the songs
    auto* wash = new ScreenImageAction;
    wash->Setup(colour, look.rate, 0);
    PushOrdered(Manager(), s, wash);
    Action* sheet = animsupport::QueueSheet(Manager(), s, look, 192, 240);
    sheet->alpha = 0.95f;
    ScheduleSound(s, look.sound);
    return step = s + 4;
  }
  if (!a || !t || i < 0) return step = s;

  if (i == 2 || i == 3) {  // the wild dances
    const float tx = t->position.x + t->chipWidth;
    AfterimageAction* afterimage = animsupport::QueueStageAfterimage(Manager(), s, a);
    // The tween moves the afterimage's own object through this pointer, so the afterimage may go
    // only at s + 4. The member is set off the screen in the step that starts the flight, leaving
    // just the image in view.
    DrawableObject* flying = afterimage->object.get();
    auto* tween = new DelayedTweenAction;
    const float goal[3] = {tx, 240, 4.0f};
    tween->Setup(flying, goal, 0);
    PushOrdered(Manager(), s + 1, tween);
    const float away[2] = {-256, -256};
    ScheduleSetUnitPosition(s + 1, a, away);

    auto* overlay = new ScreenOverlayAction;
    overlay->rgb = colour;
    overlay->rate = look.rate;
    overlay->blocking = 0;
    PushOrdered(Manager(), s + 2, overlay);
    PushOrdered(Manager(), s + 3, MakeFade(&overlay->alpha, 0, 1));
    ScheduleRemoveAction(s + 4, afterimage);

    const int bursts = record && record->GetInt("アニメーション回数") > 0 ? record->GetInt("アニメーション回数") : 0;
    int k = s + 4;
    // A burst takes two steps, its picture at k + 1, its wait and sound at k + 2. With s = 6 and
    // three bursts, k runs from 10 to 16, the step of the last wait; with none it stays at s + 4.
    for (int b = 0; b < bursts; ++b, k += 2) {
      // Offsets of 0 to 299 less 150: with tx at 200, x falls between 50 and 349, and y between 90
      // and 389.
      const int r1 = Magnitude(NextRaw()) % kBurstBox;
      const int r2 = Magnitude(NextRaw()) % kBurstBox;
      const std::string picture = i == 3 ? kDemonDances[Magnitude(NextRaw()) % 6] : look.picture;
      const char* sound = kDanceSounds[Magnitude(NextRaw()) % 5];
      animsupport::QueueCell(Manager(), k + 1, picture, static_cast<float>(r1) + tx - kBurstBox / 2,
                             static_cast<float>(r2) + 240 - kBurstBox / 2, 0, false);
      ScheduleWait(k + 2, 25);
      ScheduleSound(k + 2, sound);
    }
    const float landing[2] = {tx, 240};
    ScheduleSetUnitPosition(k, a, landing);  // the member reappears where its image ended
    ScheduleWait(k + 1, 375);
    PushOrdered(Manager(), k + 2, MakeFade(&overlay->alpha, 1, 0));
    ScheduleUnitMirrored(k + 3, a, 1);
    ScheduleMoveHome(k + 4, a, 4.0f);
    ScheduleUnitMirrored(k + 5, a, 0);
    // Has to follow the fade at k + 2, which still works on the overlay's alpha.
    ScheduleRemoveAction(k + 10, overlay);
    return step = k + 10;
  }

  // The moonsault.
  const float thx = t->home.x, thy = t->home.y;
  auto* backdrop = new SpriteAction;
  backdrop->Setup(SpriteAction::kAtlas, kBackdrop, 320, 240, 1, 0xffffffffu);
  backdrop->layer = 7;
  backdrop->alpha = 0;
  backdrop->blocking = 0;
  PushOrdered(Manager(), s + 1, backdrop);
  PushOrdered(Manager(), s + 2, MakeFade(&backdrop->alpha, 0, 1));
  const float leap[4] = {192, -16, 480, 240};
  ScheduleUnitJump(s + 2, a, leap, 0, 1280, 1.0f);
  ScheduleSound(s + 2, "ジャンプ");
  ScheduleWait(s + 4, 1000);
  // The height equals the relative plunge at s + 8, so the two must change together: for a home y
  // of 240 the fall goes from -16 to 240, where the bounce takes over.
  const float above[2] = {thx, thy - 256};
  ScheduleSetUnitPosition(s + 5, a, above);
  PushOrdered(Manager(), s + 6, MakeFlagBits(a, 1, kSpinBit));
  ScheduleSound(s + 6, "ムーンサルトり");
  const float plunge[3] = {0, 256, 2.0f};
  ScheduleUnitPathRelative(s + 8, a, plunge);
  // Upright again; the draw angle keeps what the spin left, but nothing rotates it.
  PushOrdered(Manager(), s + 9, MakeFlagBits(a, 0, 0));
  const float bounce[4] = {thx - 320, thy, thx, thy};
  ScheduleUnitJump(s + 10, a, bounce, 0, 320, 1.0f);
  PushOrdered(Manager(), s + 12, MakeFade(&backdrop->alpha, 1, 0));
  const float behind[2] = {a->home.x + 256, a->home.y};
  ScheduleSetUnitPosition(s + 13, a, behind);
  ScheduleKeepCount(s + 14, a, 0);
  ScheduleMoveHome(s + 15, a, 2.0f);
  ScheduleRemoveAction(s + 16, nullptr);  // the backdrop and the other removable parallel actions
  return step = s + 20;
}
