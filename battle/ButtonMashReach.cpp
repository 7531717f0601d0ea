// The button-mash reach ("RA" 9 to 12): the battle is set to the miss, then the player
// hammers the decide button for five seconds; each press is a small lottery that can turn
// it into the hit, and an aura about the member grows with the presses. The ending is read
// from "RE" only when the timeline reaches it.
#include "app/ActionManager.h"
#include "app/actions/EffectActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "battle/ReachResultAction.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"

int FightScene::PlayButtonMashReach(int step) {
  int t = ScheduleMemberAdvance(step);
  t = ScheduleWait(t, 500);
  // Unless a press succeeds, the battle ends in the laughing miss.
  if (PartyManager* party = GameSystem::Instance()->party) party->SetCounter("RE", 5);

  const float top[2] = {320, 48};
  ScheduleSound(t, "ボタン連打で敵を倒せ");
  ScheduleShowPicture(t, "ボタン連打で敵を倒せ！.png", top, 1000);
  t = ScheduleWait(t, 1000);

  ScheduleShowPicture(t, "_３.png", top, 400);
  ScheduleSound(t, "カウントダウンA");
  t = ScheduleWait(t, 600);
  ScheduleShowPicture(t, "_２.png", top, 700);
  t = ScheduleWait(t, 800);
  ScheduleShowPicture(t, "_１.png", top, 800);
  t = ScheduleWait(t, 900);

  // The lottery first in its step: it reads the step's press before anything finishing in
  // the same update takes it away.
  auto* lottery = new MashLotteryAction;  // "PO" 0 from here
  lottery->Setup(actingUnit, Manager(), 5000);
  PushOrdered(Manager(), t, lottery);
  ScheduleSound(t, "連打スタート");
  const float middle[2] = {320, 240};
  ScheduleShowPicture(t, "ＧＯ！.png", middle, 1000);
  ScheduleShowPicture(t, "連打しろ！！.png", top, 5000);
  auto* countdown = new SpriteListAction;
  countdown->Init({"_５.png", "_４.png", "_３.png", "_２.png", "_１.png"}, 320, 288, 1000, 1);
  PushOrdered(Manager(), t, countdown);
  auto* aura = new AuraAction;
  aura->Setup(SpriteAction::kAtlas, nullptr, 480, 240, 0, 0xFFFFFFFF);
  aura->layer = 5;
  aura->drawFlags = 8;  // its bottom edge on y
  aura->blocking = 0;
  PushOrdered(Manager(), t, aura);
  t = ScheduleWait(t + 1, 1000);
  ScheduleRemoveAction(t, aura);
  t = ScheduleSwordAttack(t + 1, true);

  auto* result = new ReachResultAction;
  result->target = this;
  PushOrdered(Manager(), t, result);
  return t + 1;
}
