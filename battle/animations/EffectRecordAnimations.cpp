// Animation kinds whose look comes mainly from an effect record of the settings table: the
// revelations (13), the smoke ball (14), the miracle (15), the self-destruction (16), the
// sheet skills (19), the sheets over every enemy (21) and the spells on one target or on its
// whole chain (23, 24).
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/animations/AnimationSupport.h"
#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/SkillTable.h"

using animsupport::QueueCell;
using animsupport::QueueSheet;
using animsupport::ReadRecordLook;
using animsupport::RecordLook;

namespace {

constexpr int kCellFlags = 8;  // the cell's bottom edge on its point

// The index of a name in a routine's own list by the dispatcher's prefix rule; -1 for none.
template <std::size_t N>
int IndexIn(const std::string& name, const char* const (&list)[N]) {
  // Entries are tried in order and the first match wins, so when a name could match two of them,
  // the earlier one decides.
  for (std::size_t i = 0; i < N; ++i)
    if (FightScene::NameMatches(name, list[i])) return static_cast<int>(i);
  return -1;
}

// The positions in this list are used as numbers by Approaches, by the two constants below and by
// the tests for 1, 4 and 13 in AnimateSheetSkill. Inserting or reordering a name means changing
// all of those too.
const char* const kSheetSkills[] = {
    "超新星", "真空嵐",     "サイコブラスト", "毒霧",       "大防御",     "メデューサアイ",     "マッスルチャージ",
    "超分解", "マジベンド", "岩砕き",         "テンボクス", "隕石落とし", "心温かきは万能なり", "瘴気嵐"};

constexpr int kHeartWarming = 12;
constexpr int kMeteor = 11;

// The skills for which the member first moves up to the target. An unlisted name arrives as -1 and
// is refused.
bool Approaches(int i) { return i == 2 || i == 3 || (i >= 6 && i <= 9); }

}  // namespace

int FightScene::AnimateRevelation(int& step, int criticalMultiplier) {
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  const RecordLook look = ReadRecordLook(FindEffectRecord(chosenSkill ? chosenSkill->name : ""));
  ScheduleSound(s, look.sound);
  QueueCell(Manager(), s + 1, look.picture, 480, 240, kCellFlags, true);
  return step = s + 1;
}

int FightScene::AnimateSmokeBall(int& step, int criticalMultiplier) {
  // The escape itself is the skill's effect; the animation is the balloon alone.
  return step = ScheduleSkillBalloon(step, criticalMultiplier, false);
}

// The look is found under a fixed record name, not the chosen skill's. The cells share one step
// with the sound, and the acting member's cell goes to the stage point instead of its home.
int FightScene::AnimateMiracle(int& step, int criticalMultiplier) {
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  const RecordLook look = ReadRecordLook(FindEffectRecord("奇跡"));
  ScheduleSound(s, look.sound);
  for (Character* member : PartyList()) {
    const bool acting = member == actingUnit;
    QueueCell(Manager(), s, look.picture, acting ? 480 : member->home.x, acting ? 240 : member->home.y, kCellFlags,
              true);
  }
  return step = s + 1;
}

// Builds the whole timeline in advance: the flight at s + 1, a pair of steps for each explosion, a
// closing wait, the removal and the farewell text. With 15 explosions the last pair ends at s + 31
// and the returned step is s + 35.
int FightScene::AnimateSelfDestruct(int& step, int criticalMultiplier) {
  const int t = step;
  const std::string name = chosenSkill ? chosenSkill->name : "";
  AttributeRecord* record = FindEffectRecord(name);
  const RecordLook look = ReadRecordLook(record);
  int count = 15, waitMs = 200, rangeX = 150, rangeY = 100;
  if (record) {
    count = record->GetInt("アニメーション数");
    waitMs = record->GetInt("ウエイト");
    rangeX = record->GetInt("水平範囲");
    rangeY = record->GetInt("垂直範囲");
  }

  // The member's image flies from the stage point to the middle of the enemy line.
  DrawableObject* flying = animsupport::QueueStageAfterimage(Manager(), t, actingUnit)->object.get();

  // This one skill shows no balloon, so s stays at t and the flight follows directly on the step
  // that queues the afterimage.
  const bool balloon = !NameMatches(name, "ステューピッドの剣");
  const int s = balloon ? ScheduleSkillBalloon(t, criticalMultiplier, false) : t;
  auto* tween = new DelayedTweenAction;
  const float line[3] = {192, 240, 4.0f};
  // The tween holds a plain pointer to the object inside the afterimage, so the afterimage must
  // not be removed before the flight is over; the removal comes at last + 2.
  tween->Setup(flying, line, 0);
  PushOrdered(Manager(), s + 1, tween);

  // Starting from the flight's step keeps the closing steps in order even when the record gives a
  // count of zero and the loop adds nothing.
  int last = s + 1;
  for (int k = 0; k < count; ++k) {
    // The place is drawn around the middle of the enemy line, (192, 240). With the default ranges
    // of 150 and 100, x falls in 42 to 341 and y in 140 to 339; a range of 0 gives the centre
    // itself.
    const float x = static_cast<float>(animsupport::DrawBelow(2 * rangeX) + 192 - rangeX);
    const float y = static_cast<float>(animsupport::DrawBelow(2 * rangeY) + 240 - rangeY);
    // Explosion k takes step s + 2 + 2k for its cell and the next one for its wait and sound. The
    // cell is queued as non-blocking, leaving the wait to set the pace.
    QueueCell(Manager(), s + 2 + 2 * k, look.picture, x, y, kCellFlags, false);
    ScheduleWait(s + 3 + 2 * k, waitMs);
    ScheduleSound(s + 3 + 2 * k, look.sound);
    last = s + 3 + 2 * k;
  }
  // A rate of 2.5 waits 400 ms. As the rate is at least 1, this wait is at most 1000 ms.
  ScheduleWait(last + 1, static_cast<int>(1000.0f / look.rate));
  ScheduleRemoveAction(last + 2, nullptr);  // the explosions and the afterimage end

  std::string farewell;
  // Either name may be absent and is then left out; the sentence is shown regardless.
  if (actingUnit) {
    if (const std::string* family = actingUnit->FindString(attr::kFamilyName)) farewell += *family;
    if (const std::string* given = actingUnit->FindString(attr::kName)) farewell += *given;
  }
  farewell += "は自爆してこの世界から消え去った。\\n";
  ScheduleInfoWait(last + 3, farewell);
  return step = last + 4;
}

// k is the step the effect is counted from: s normally, or s + 2 when the member first moves up at
// s + 1. A name not in the list has i = -1 and gets the plain sheet on the target at the end.
int FightScene::AnimateSheetSkill(int& step, int criticalMultiplier) {
  const std::string name = chosenSkill ? chosenSkill->name : "";
  const int i = IndexIn(name, kSheetSkills);
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  const RecordLook look = ReadRecordLook(FindEffectRecord(name));
  Character* t = targetUnit;
  int k = s;
  if (Approaches(i) && t && actingUnit) {
    const float right = t->home.x + t->chipWidth;
    // The speed grows with the distance from the stage point. A stop at 240 gives 600, but one at
    // 500 gives -50, which GuardSpeed raises to 0.1.
    const float to[3] = {right, 240, animsupport::GuardSpeed((480 - right) * 2.5f)};
    ScheduleUnitPath(s + 1, actingUnit, to);
    k = s + 2;
  }
  if (i == kHeartWarming) {
    ScheduleSound(k, look.sound);
    for (Character* member : PartyList()) {
      const bool acting = member == actingUnit;
      QueueSheet(Manager(), k, look, acting ? 480 : member->home.x, acting ? 240 : member->home.y);
    }
    return step = k + 4;
  }
  if (i == kMeteor) {
    // The meteor comes down at 45 degrees, 256 to the left and 256 down, landing one chip width to
    // the right of the target's home, or at 192 without a target.
    const float x0 = t ? t->home.x + t->chipWidth : 192;
    const float from[2] = {x0 + 256, -16}, to[2] = {x0, 240};
    auto* meteor = new SheetAnimationMoveAction;
    if (look.cell[0] > 0 && look.cell[1] > 0) meteor->secondName = SpriteAction::kAtlas;
    meteor->Setup(look.picture.c_str(), from, to, look.cell, look.frames, look.rate, look.scale, look.columns, 0, 0);
    PushOrdered(Manager(), k + 1, meteor);
    ScheduleSound(k + 1, look.sound);
    return step = k + 5;
  }
  // By default the sheet is centred on the target's current x, not its home. Entries 1 and 13 use
  // the middle of the enemy line instead, and entry 4 the acting member's stage point.
  float anchor[2] = {t ? t->position.x : 192, 240};
  if (i == 1 || i == 13) anchor[0] = 192;
  if (i == 4) anchor[0] = 480, anchor[1] = 216;
  // With a target, the sheet is raised by half the target's height: a height of 64 moves y from
  // 240 to 208.
  QueueSheet(Manager(), k + 1, look, anchor[0], anchor[1] - (t ? t->chipHeight / 2 : 0));
  ScheduleSound(k + 1, look.sound);
  return step = k + 5;
}

int FightScene::AnimateEnemySheet(int& step, int criticalMultiplier) {
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, false);
  const RecordLook look = ReadRecordLook(FindEffectRecord(chosenSkill ? chosenSkill->name : ""));
  // The enemies are those in the list while the timeline is built. The sound is queued once for
  // each of them, so an empty list gives neither sheet nor sound, yet the step still advances.
  for (Character* enemy : liveEnemies) {
    QueueSheet(Manager(), s, look, enemy->home.x, enemy->home.y);
    ScheduleSound(s, look.sound);
  }
  return step = s + 4;
}

int FightScene::AnimateSpell(int& step, int criticalMultiplier) {
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, true);
  // The effect call gets its own variable, so the returned step is s + 7 whatever the call does
  // with it.
  int at = s + 1;
  PlaySheetEffectOnUnit(at, targetUnit, FindEffectRecord(chosenSkill ? chosenSkill->name : ""));
  return step = s + 7;
}

int FightScene::AnimateGroupSpell(int& step, int criticalMultiplier) {
  const int s = ScheduleSkillBalloon(step, criticalMultiplier, true);
  AttributeRecord* record = FindEffectRecord(chosenSkill ? chosenSkill->name : "");
  // The whole chain from its head; the count guards against a broken ring.
  Character* unit = FindChainHead(targetUnit);
  // Each unit starts again from s + 1, so the sheets play together and the length does not depend
  // on the chain. At most 64 units are covered, and a null head plays nothing.
  for (int n = 0; unit && n < 64; ++n, unit = unit->next) {
    int at = s + 1;
    PlaySheetEffectOnUnit(at, unit, record);
  }
  return step = s + 7;
}
