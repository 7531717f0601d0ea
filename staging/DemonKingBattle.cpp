// After the demon-king battle, still at its least: the record table with its blinks.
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

// The win's record and the completion bonuses come with the results; the table is shown and
// the trip ends.
void BossIntroScene::RecordVictory() {
  blinkSound = 0;
  state_ = kRecordShown;
}

void BossIntroScene::ShowAllComplete() {}
void BossIntroScene::ShowRankComplete() {}

int BossIntroScene::AllDemonKingsDefeated() const {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return 0;
  for (const demonking::Entry& king : demonking::kTable)
    if (!party->IsDemonKingDefeated(king.name)) return 0;
  return 1;
}

void BossIntroScene::DrawTablePicture() {
  TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
  if (!atlases) return;
  const float point[2] = {320, 240};
  atlases->DrawWholeSprite(SpriteAction::kAtlas, "ラリー表.png", 0, 1, 5, point, nullptr, 0, 1.0f, 0xFFFFFF, 0);
}

void BossIntroScene::DrawBox(int index) {
  TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
  if (!atlases || index < 0 || index >= demonking::kCount) return;
  const float point[2] = {demonking::kSlots[index].x, demonking::kSlots[index].y}, scale[2] = {5.5f, 1.5f};
  atlases->DrawWholeSprite(SpriteAction::kAtlas, "_alpha.png", 5, 5, 5, point, scale, 0, 1.0f, 0xA757A8, 0);
}

void BossIntroScene::DrawRallyTable() {
  DrawTablePicture();
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  for (int i = 0; i < demonking::kCount; ++i)
    if (party->IsDemonKingDefeated(demonking::kTable[i].name)) DrawBox(i);
}

void BossIntroScene::DrawNewEntryBlink(int phase) {
  if (phase == 1) DrawBox(demonking::IndexOf(demonKingName));
}

void BossIntroScene::DrawRankCompleteBlink(int phase) {
  DrawTablePicture();
  if (phase != 1) return;
  const int group = demonking::GroupOfRank(demonKingRank);
  for (int i = 0; i < demonking::GroupSize(group); ++i) DrawBox(demonking::GroupFirst(group) + i);
}

void BossIntroScene::DrawAllCompleteBlink(int phase) {
  DrawTablePicture();
  if (phase != 1) return;
  for (int i = 0; i < demonking::kCount; ++i) DrawBox(i);
}
