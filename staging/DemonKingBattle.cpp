// The demon king's room onward, still at its least: the VS screen, a win picture standing in
// for the battle, the record table with its blinks and the end of a trip that ran out of time.
#include <string>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/SpriteActions.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"

namespace {

void QueueStill(ActionManager* m, int step, const std::string& picture, float x, float y, int layer,
                std::deque<Action*>& shown) {
  shown.push_back(QueueStillSprite(m, step, picture.c_str(), x, y, layer));
}

}  // namespace

void BossIntroScene::ShowVersus() {
  ActionManager* m = actions.get();
  CreateWaitAction(m, 1, 2250);
  // The walk's pictures go, the time number with them.
  CreateRemoveActionAction(m, 2, nullptr);
  timeText = nullptr;
  float w = 0, h = 0;
  if (TextureAtlas* atlases = GameSystem::Instance()->atlases.get())
    atlases->GetSpriteSize(SpriteAction::kAtlas, demonKingName + ".png", &w, &h);
  const float lift = 0.75f * h;
  std::deque<Action*> shown;
  QueueStill(m, 3, "ＶＳーＡ.png", 320, 240, 7, shown);
  QueueStill(m, 3, "ＶＳ.png", 320, 240 - lift, 1, shown);
  auto* name = new TextAction;
  const float at[2] = {320, 240 + lift};
  name->Setup(nameRenderer.get(), this, demonKingName.c_str(), at, 0xFFFFFF, 0, nullptr);
  name->blocking = 0;
  PushOrdered(m, 3, name);
  shown.push_back(name);
  QueueStill(m, 3, demonKingName + ".png", 320, 240, 1, shown);
  CreateDoorAction(m, 4, 1);
  CreateWaitAction(m, 5, 2000);
  CreateDoorAction(m, 7, 0);
  for (Action* a : shown) CreateRemoveActionAction(m, 9, a);
}

void BossIntroScene::StageBattle() {
  ActionManager* m = actions.get();
  CreateDoorAction(m, 0, 1);
  auto* won = new TimedSpriteAction;
  won->Setup("勝利！.png", 320, 240, 2000, 4);
  PushOrdered(m, 1, won);
  CreateDoorAction(m, 2, 0);
  auto* next = new SetIntAction;
  next->target = &state_;
  next->params[0] = kWon;
  PushOrdered(m, 4, next);
}

void BossIntroScene::TimeUp() {
  state_ = kTimeUpClose;
  RefreshTimeText();
  ActionManager* m = actions.get();
  CreateStopMusicAction(m, 1);
  CreateSpriteMoveAction(m, 2, 320, -120, 320, 192, 0, "ＴＩＭＥ　ＵＰ！.png", "タイムアップ");
}
