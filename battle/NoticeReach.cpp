// The balloon and aura notice reach: over a special background the surviving enemy speaks,
// the acting member charges an aura, the two exchange dashes, and "RE" decides the end. A
// hit ends in one of the three hit notices (all of them end in the triple-seven strike); a
// miss scrambles the reel, knocks the member down, lets the enemy escape and switches the
// play mode to the pending one, ending the battle as a victory.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/StarRush.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

namespace {

RandomGenerator* Random() { return GameSystem::Instance()->random.get(); }
std::int32_t Raw() { return Random() ? Random()->NextRaw() : 0; }

void QueueReachMusic(ActionManager* manager, int step) {
  auto* music = new MusicChangeAction;
  music->SetName("リーチ");
  music->blocking = 0;  // the parallel queue: the timeline does not wait for it
  PushOrdered(manager, step, music);
}

}  // namespace

std::vector<int> ScrambledReel() {
  std::vector<int> digits{1, 2, 3, 4, 5, 6, 7};
  // The classic shuffle over the C runtime generator: cosmetic, so the game's own generator
  // and the outcomes drawn from it stay as they are.
  for (std::size_t i = 1; i < digits.size(); ++i)
    std::swap(digits[i], digits[static_cast<std::size_t>(RuntimeRandom()) % (i + 1)]);
  return digits;
}

void FightScene::ScheduleEnemyRamThrough(int step, int backIn) {
  if (targetUnit) {
    const float front[3] = {480, 240, 4.0f}, off[3] = {608, 240, 4.0f};
    ScheduleUnitPath(step, targetUnit, front);
    ScheduleUnitPath(step + 1, targetUnit, off);
    const float from[3] = {-52, 240, 0.7f}, to[3] = {192, 240, 0.7f};
    ScheduleMoveUnit(backIn, targetUnit, from, to);
  }
  ScheduleSound(step, "痛そうな音");
  QueueUnitJitter(Manager(), step, actingUnit, 0.5f, 2.0f);
  QueueUnitJitter(Manager(), step + 2, actingUnit, 1.5f, 1.0f);
}

int FightScene::PlayNoticeReach(int step) {
  ScheduleCutInReset(Manager(), step + 1);
  SpriteAction* background = QueueStillSprite(Manager(), step + 1, "背景ーＢ.png", 320, 240, 8);
  std::string speech;
  RollSpeechPicture(speech);
  const int talk = ScheduleWait(step + 3, 2000);
  SpriteAction* balloon = QueueStillSprite(Manager(), talk, "吹き出し.png", 320, 272, 3);
  SpriteAction* speechSprite =
      speech.empty() ? nullptr : QueueStillSprite(Manager(), talk + 1, speech.c_str(), 320, 300, 0);
  std::vector<std::string> frames;
  RollNoticeAuraFrames(frames);
  const int clear = ScheduleWait(talk + 3, 2000);
  for (SpriteAction* sprite : {background, balloon, speechSprite})
    if (sprite) ScheduleRemoveAction(clear, sprite);
  ScheduleSound(clear + 1, "オーラ");
  auto* aura = new SpriteLoopAction;
  aura->Init(frames, 480, 192, 4000, 125, 5);
  PushOrdered(Manager(), clear + 1, aura);
  int t = ScheduleDashRounds(clear + 2, Raw() % 6);

  PartyManager* party = GameSystem::Instance()->party;
  if (party && party->GetCounter("RE") == 1) {
    QueueReachMusic(Manager(), t);
    const std::int32_t r = Raw() % 320;
    if (r < 150) return PlaySwordStrike(t);
    if (r < 270) return PlayAuraNotice(t);
    return PlayDeadReach(t);
  }

  // The miss: the enemy rams the member and runs through, and comes back in from the left.
  ScheduleEnemyRamThrough(t, t + 2);
  const int scramble = t + 3;
  const std::vector<int> reel = ScrambledReel();
  const float places[3] = {192, 96, 288};
  for (int i = 0; i < 3; ++i) {
    const std::string picture = GetDigitPictureName(reel[static_cast<std::size_t>(i)]);
    PushOrdered(Manager(), scramble, AddStickySprite(picture.c_str(), places[i], 240));
  }
  const int down = scramble + 1;
  if (actingUnit) ScheduleActorDown(down, 1);
  const int flee = ScheduleWait(down + 1, 1000);
  ScheduleEnemyFleeWithDigit(flee, targetUnit, nullptr, nullptr, false, false, 0);
  const int close = CreateDoorAction(Manager(), flee + 2, 0);
  QueueReachMusic(Manager(), close);
  if (party) {
    const std::int32_t mode = party->SetCounter("GMO", party->GetCounter("MO"));
    if (mode == 4 || mode == 5) party->SetCounter("MC", 50);
    SetMnkFromMode();
  }
  const int end = ScheduleWait(close + 1, 2000);
  auto* victory = new SetIntAction;
  victory->target = &state_;
  victory->params[0] = kVictory;
  PushOrdered(Manager(), end, victory);
  return end + 1;
}
