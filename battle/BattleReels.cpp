// The reel: each enemy that leaves the field shows one digit over its place. Two equal digits
// make a reach: the last enemy stays alive, "リーチ" is staged and the presentation that the
// encounter drew plays, ending on the hit (three equal digits) or the laughing miss. The
// outcome was drawn on the field into the counters "RE", "RA", "SG" and "TF"; the battle only
// reads them and draws the cosmetic digits to agree with it.
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/ReachResultAction.h"
#include "data/AttributeKeys.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }

// Without a party the counter reads 0, which StageReach takes as no reach and PlayReachResult as
// neither hit nor miss.
std::int32_t Counter(const char* key) {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->GetCounter(key) : 0;
}

// The fallback is 1 and not 0, because DrawReelDigit uses 0 to say that no digit was drawn.
std::int32_t Roll(std::int32_t n) { return Random() ? Random()->Roll(n) : 1; }

constexpr float kMiddle[2] = {192, 240};

}  // namespace

// The result is built when this action runs, not when it is queued, so its steps count from that
// moment. The cast is unchecked: target must be a FightScene.
int ReachResultAction::Update() {
  if (target) static_cast<FightScene*>(target)->PlayReachResult(1);
  return 1;
}

// Picks the digit for the next place from the number of digits already shown, and returns 0 when
// nothing is to be added. It leaves the deque alone; SpinReel does the appending.
int FightScene::DrawReelDigit(const std::deque<int>& digits, std::int32_t re) {
  switch (digits.size()) {
    case 0: {
      // A hit battle opens with 7 four times in ten.
      if (re == 1) {
        // Rolls of 1 to 6 stand as they are, and 7, 8, 9 and 10 all become 7.
        const std::int32_t r = Roll(10);
        return r <= 6 ? r : 7;
      }
      return Roll(7);
    }
    case 1: {
      const int first = digits[0];
      // With these values of "RE" the second digit repeats the first, and that equal pair is what
      // SpinReel tests for to start the reach.
      if (re == 1 || re == 4 || re == 5) return first;
      // Any of the six others, so that a battle without a reach never shows two equal digits.
      std::vector<int> others;
      // With a first digit of 3 the list is 1, 2, 4, 5, 6, 7, and r = 2 picks 4. The draw of 6
      // below relies on the first digit lying in 1 to 7, which leaves exactly six entries.
      for (int d = 1; d <= 7; ++d)
        if (d != first) others.push_back(d);
      const std::int32_t r = Random() ? Random()->Next(6) : 0;
      return others[static_cast<std::size_t>(r >= 0 && r < 6 ? r : 0)];
    }
    case 2:
      return digits[0] != digits[1] ? Roll(7) : 0;
    default:
      return 0;
  }
}

// Shows one digit at the home place of the enemy just hit. When that makes an equal pair, it also
// turns a neighbour in the chain into the target, brings it to the middle if needed and stages the
// reach.
void FightScene::SpinReel(int step, Character* hit) {
  if (!reelShown || !hit) return;
  const std::int32_t re = Counter("RE");
  std::string picture = "７.png";
  // Taken before the new digit is appended, so 0 means that this is the first digit and 1 the
  // second. "TF" 3 and 4 announce on those two digits.
  const std::size_t count = reelDigits.size();
  // When the draw returns 0, the reel is not extended and the picture stays at the default 7.
  if (const int digit = DrawReelDigit(reelDigits, re)) {
    if (count == 0 && Counter("TF") == 3) ScheduleDoorFlashNotice(Manager(), step);
    if (count == 1 && Counter("TF") == 4) ScheduleDoorFlashNotice(Manager(), step);
    reelDigits.push_back(digit);
    picture = GetDigitPictureName(digit);
  }
  Action* sprite = AddStickySprite(picture.c_str(), hit->home.x, hit->home.y);
  PushOrdered(Manager(), step, sprite);
  // Remembered because a reach may have to move this sprite away to free the middle place for the
  // survivor.
  if (hit->slotIndex == 1) middleDigit = sprite;
  if (reelDigits.size() != 2 || reelDigits[0] != reelDigits[1]) return;

  // The reach: the enemy that is left stays alive, framed by the two equal digits.
  Character* survivor = hit->next ? hit->next : hit->previous;
  if (!survivor) return;
  // The survivor and the middle digit change places, both during step + 1. A survivor already in
  // slot 1 stands in the middle and needs no move.
  if (survivor->slotIndex != 1 && middleDigit) {
    auto* digitSprite = static_cast<SpriteAction*>(middleDigit);
    const float digitAt[2] = {digitSprite->position[0], digitSprite->position[1]};
    auto* fly = new SpritePathAction;
    fly->SetupFrom(digitSprite, digitAt, Waypoint{survivor->home.x, survivor->home.y, 4.0f});
    PushOrdered(Manager(), step + 1, fly);
    // Both end points must be copied before home is overwritten below, or the walk would start
    // where it ends.
    const float from[3] = {survivor->home.x, survivor->home.y, 4.0f}, to[3] = {digitAt[0], digitAt[1], 4.0f};
    // The home changes at once, while the walk plays later. Code that builds from home after this,
    // such as a flight or a burst, therefore already uses the middle place.
    survivor->home.x = kMiddle[0];
    survivor->home.y = kMiddle[1];
    ScheduleMoveUnit(step + 1, survivor, from, to);
  }
  targetUnit = survivor;
  // ScheduleMemberAdvance looks for a target with more than 0 HP, so the survivor must have at
  // least 1 before the presentation is built.
  if (survivor->GetInt(attr::kHp) < 1) survivor->SetInt(attr::kHp, 1);
  // The exchange of places fills step + 1, so the reach starts one step later.
  StageReach(step + 2);
}

// "RA" chooses the presentation. With 0 the function leaves before the picture and the music are
// queued.
void FightScene::StageReach(int step) {
  const std::int32_t ra = Counter("RA");
  if (ra == 0) return;
  const float centre[2] = {320, 240};
  ScheduleShowPicture(step, "リーチ.png", centre, 1500);
  auto* music = new MusicChangeAction;
  music->SetName("リーチ");
  PushOrdered(Manager(), step, music);
  if (Counter("SG") == 1) ScheduleStarGroupNotice(Manager(), step);
  switch (ra) {
    case 1:
      PlayVsReach(step);
      break;
    case 2:
      PlayChaseReach(step);
      break;
    case 3:
      PlayBombReach(step);
      break;
    case 4:
      PlayThrowReach(step);
      break;
    case 5:
      PlayFeignDeathReach(step);
      break;
    case 6:
      PlayMoveToEnemyReach(step);
      break;
    case 7:
    case 8:
      PlayNoticeReach(step);
      break;
    case 9:
    case 10:
    case 11:
    case 12:
      PlayButtonMashReach(step);
      break;
    default:
      break;  // 13 and above: the reach picture and music only
  }
}

void FightScene::ScheduleStarGroupNotice(ActionManager* manager, int step) {
  static const char* const kPictures[2] = {"オレオレ君.png", "スバタ君.png"};
  std::int32_t count = 256, distance = 1248;
  float speed = 0.375f;
  GameSystem* game = GameSystem::Instance();
  // The record is optional and so is each of its three attributes; whatever is absent keeps the
  // default set above.
  if (AttributeRecord* record = game->settings ? game->settings->Find("スター群予告") : nullptr) {
    if (record->Has("表示")) count = record->GetInt("表示");
    if (record->Has("距離")) distance = record->GetInt("距離");
    if (record->Has("速度")) speed = record->GetFloat("速度");
  }
  CreatePlaySoundAction(manager, step, "スター群予告");
  auto raw = [] { return Random() ? Random()->NextRaw() : 0; };
  for (std::int32_t j = 0; j < count; ++j) {
    // The stars start spread out to the right of x 768, so they arrive as a stream and not as one
    // column. The test on distance avoids a remainder by zero.
    const float x = 768.0f + static_cast<float>(distance > 0 ? raw() % distance : 0);
    // Twelve rows lie 20 apart, and even stars get 240 added. A raw value of 5 gives y 100 for an
    // odd star and 340 for an even one.
    const float y = 20.0f * static_cast<float>(raw() % 12) + (j % 2 == 0 ? 240.0f : 0.0f);
    const char* picture = kPictures[raw() % 2];
    // The way is long enough to carry the farthest star past the left edge: with distance 1248 a
    // start at 2015 ends at 2015 - 2144 = -129.
    WaypointPath path{{x, y, speed}, {x - static_cast<float>(distance + 896), y, speed}};
    auto* flyer = new WaypointImageAction;
    flyer->Setup(nullptr, picture, path, 1.0f, 4, 0);
    PushOrdered(manager, step, flyer);
  }
  ScheduleSoundStop(manager, step, "スター群予告");
}

// Sets actingUnit and targetUnit for the presentation that follows, then walks the member to the
// front. If no member can act, nothing is queued, both fields stay as they were and the same step
// comes back.
int FightScene::ScheduleMemberAdvance(int step) {
  std::vector<Character*> able;
  for (Character* m : PartyList())
    if (m->CanAct()) able.push_back(m);
  if (able.empty()) return step;
  actingUnit = PickFromList(able);
  // Searched from the back, so the last enemy in the list with HP left becomes the target. If
  // there is none, the earlier target remains.
  for (auto it = liveEnemies.rbegin(); it != liveEnemies.rend(); ++it)
    if ((*it)->GetInt(attr::kHp) > 0) {
      targetUnit = *it;
      break;
    }
  const float from[3] = {actingUnit->home.x, actingUnit->home.y, 1.0f}, to[3] = {480, 240, 1.0f};
  ScheduleMoveUnit(step, actingUnit, from, to);
  return step + 1;
}

void FightScene::PlayMoveToEnemyReach(int step) {
  const int t = ScheduleMemberAdvance(step);
  ScheduleSound(t, "キャラが敵の前まで移動");
  ScheduleWait(t, 2000);
  const int s = ScheduleSwordAttack(t + 1, true);
  const int after = ScheduleWait(s, 1000);
  PlayReachResult(after);
}

// Reads "RE" again, so it agrees with the digits drawn earlier. Values other than 1 and 5 queue
// nothing and return the step unchanged.
int FightScene::PlayReachResult(int step) {
  switch (Counter("RE")) {
    case 1:
      return PlayHitResult(step);
    case 5:
      return PlayLaughMiss(step);
    default:
      return step;
  }
}

int FightScene::PlayHitResult(int step) {
  // Must come before the burst, which is given no origin and so takes its centre from the unit's
  // home.
  if (targetUnit) {
    targetUnit->home.x = kMiddle[0];
    targetUnit->home.y = kMiddle[1];
  }
  ScheduleEnemyBurst(step, targetUnit, nullptr);
  // Repeats the first digit in the middle, which completes three equal digits with the pair
  // already shown.
  if (!reelDigits.empty()) {
    const std::string picture = GetDigitPictureName(reelDigits[0]);
    PushOrdered(Manager(), step, AddStickySprite(picture.c_str(), kMiddle[0], kMiddle[1]));
  }
  int t = step;
  // Members recover one after another, a step apart. From step 10 a party of four uses 11 to 14,
  // and the star rush enters at 15.
  for (Character* member : PartyList()) {
    auto* recover = new RecoverAllAction;
    recover->target = member;
    recover->owner = static_cast<Window*>(partyPanel.get());
    PushOrdered(Manager(), ++t, recover);
  }
  if (actingUnit) actingUnit->AddInt(attr::kEnemiesDefeated, 1);
  return PlayStarRushEntry(t + 1);
}

int FightScene::PlayLaughMiss(int step) {
  ScheduleSound(step, "高笑い");
  const int first = reelDigits.empty() ? 0 : reelDigits[0];
  // The digit is one above the pair, so it just misses: a pair of 3 shows 4. A pair of 7 passes 8,
  // which the callee turns into 1.
  ScheduleEnemyFleeWithDigit(step, targetUnit, nullptr, nullptr, false, true, first + 1);
  return step + 1;
}
