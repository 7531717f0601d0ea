/*
 * Keeps the rush's state in named counters of the PartyManager and queues the titles that announce
 * it. "SR" is both input and output: its old value decides the length of the next rush, the stock
 * draw then replaces it, and the new value picks the row for the pattern. The length must
 * therefore be set before the stock is drawn, and the pattern after it. PlayStarRushEntry queues
 * the title, the fanfare and the captions, then closes them. The counters change while the steps
 * are being queued, not while they play.
 */
#include "battle/StarRush.h"

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
// Without a generator the draws settle on their first rows: the stock roll becomes 1, giving "SS"
// 1 and "SR" 1, and the pattern roll 0, giving pattern 10.
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }

}  // namespace

std::int32_t DrawModeLength(std::int32_t mode) {
  RandomGenerator* random = Random();
  switch (mode) {
    case 1:
      return 3;
    case 2:
      return 10;
    case 4:
    case 5:
      // The low bound is excluded, so the fallback 21 is the shortest length this range can give,
      // as 11 is for the range below.
      return random ? random->RangeOpenLow(20, 50) : 21;
    case 3:
    case 6:
    case 7:
      return random ? random->RangeOpenLow(10, 30) : 11;
    default:
      return 0;
  }
}

void SetMnkFromMode() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  party->SetCounter("MNK", DrawModeLength(party->GetCounter("MO")));
}

void SetUpStarRush() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  std::int32_t length = 3;
  // Reads the "SR" left from before. DrawStarRushStock at the end writes 0 or 1 over it, so this
  // test cannot move below that call.
  if (party->GetCounter("SR") == 2 && Random()) length = Random()->RangeOpenLow(1, 3);
  party->SetCounter("RT", length);
  party->SetCounter("ROUND", 0);
  DrawStarRushStock();
}

void DrawStarRushStock() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  // Upper bounds of r (1..100) with the star enemy and the finale they give.
  struct Band {
    std::int32_t upTo, stock, finale;
  };
  static constexpr Band kBands[] = {
      {10, 1, 1}, {25, 2, 1}, {38, 3, 1}, {48, 4, 1}, {57, 5, 1}, {65, 6, 1}, {75, 7, 1},
      {76, 1, 0}, {78, 2, 0}, {80, 3, 0}, {83, 4, 0}, {86, 5, 0}, {90, 6, 0}, {100, 7, 0},
  };
  const std::int32_t r = Raw() % 100 + 1;
  for (const Band& band : kBands) {
    // The bounds rise, so the first one not below r decides: r = 40 passes 10, 25 and 38 and stops
    // at 48, giving stock 4 with finale 1. The last bound must stay 100, or a high roll would
    // leave both counters unchanged.
    if (r > band.upTo) continue;
    party->SetCounter("SS", band.stock);
    party->SetCounter("SR", band.finale);
    return;
  }
}

std::int32_t StarRushPatternOf(std::int32_t finale, std::int32_t r) {
  static constexpr std::int32_t kPattern[10] = {10, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The last r of each column, by finale.
  static constexpr std::int32_t kUpTo[3][10] = {
      {52, 64, 76, 78, 80, 82, 94, 96, 98, 99},
      {16, 28, 40, 48, 56, 64, 76, 84, 92, 99},
      {34, 46, 58, 63, 68, 73, 85, 90, 95, 99},
  };
  // Guards the row index, since the finale comes from a counter.
  if (finale < 0 || finale > 2) return 10;
  // With finale 1 and r = 30 the bounds 16 and 28 are passed and 40 holds, so the third column
  // gives pattern 3. Pattern 10 stands in both the first and the last column, so its share is the
  // sum of the two.
  for (int i = 0; i < 10; ++i)
    if (r <= kUpTo[finale][i]) return kPattern[i];
  return 10;
}

void DrawStarRushPattern() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  // Runs from 0 to 99 without the + 1 of the stock draw, because the rows end at 99.
  const std::int32_t r = Raw() % 100;
  party->SetCounter("パターン", StarRushPatternOf(party->GetCounter("SR"), r));
}

// ---- the STAR RUSH titles ----

int QueueStarRushTitle(ActionManager* manager, int step, const char* title) {
  auto* picture = new SpriteAction;
  picture->Setup(SpriteAction::kAtlas, title, 320, -128, 0, 0xFFFFFFFF);
  picture->layer = 0;
  picture->blocking = 0;
  PushOrdered(manager, step, picture);
  // The fall and the hop both act on the picture queued above and start where it was placed, so
  // the two positions must agree.
  auto* drop = new SpritePathAction;
  const float top[2] = {320, -128};
  drop->SetupFrom(picture, top, Waypoint{320, 128, 4.0f});
  PushOrdered(manager, step + 1, drop);
  auto* hop = new HopAction;
  hop->Setup(picture, nullptr);
  PushOrdered(manager, step + 2, hop);
  return step + 3;
}

int ScheduleStarRushCaption(FightScene& scene, int step, int which) {
  // Any value other than 0 gives the second caption.
  if (which == 0) {
    const float from[2] = {-150, 192}, to[2] = {320, 192};
    return scene.ScheduleSpriteMove(step, from, to, "経験値獲得のチャンスだ.png", "経験値獲得のチャンスだ");
  }
  const float from[2] = {740, 244}, to[2] = {320, 244};
  return scene.ScheduleSpriteMove(step, from, to, "敵を倒しまくれ.png", "敵を倒しまくれ");
}

int CloseStarRushTitles(ActionManager* manager, int step) {
  CreateRemoveActionAction(manager, step, nullptr);
  // The rush is set when the titles are scheduled: a battle that ends first keeps it.
  SetUpStarRush();
  // Must follow SetUpStarRush, since it reads the "SR" just drawn there.
  DrawStarRushPattern();
  return step + 1;
}

int FightScene::PlayStarRushEntry(int step) {
  const int stop = QueueStarRushTitle(Manager(), step, kStarRushEntryPicture);
  CreateStopMusicAction(Manager(), stop);
  ScheduleSound(stop + 1, "ファンファーレ");
  const int slide = ScheduleWait(stop + 2, 1000);
  // Both captions start at the same step and slide together. Their returned steps are dropped, and
  // the closing wait counts from slide + 1.
  ScheduleStarRushCaption(*this, slide, 0);
  ScheduleStarRushCaption(*this, slide, 1);
  return CloseStarRushTitles(Manager(), ScheduleWait(slide + 1, 2000));
}
