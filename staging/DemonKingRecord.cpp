// The record table of the demon-king world: the party's set of beaten demon kings drawn as
// boxes on the table picture, a first win blinking into it, and the completion of a rank group
// or of all 28 with its blinks, its picture and a bonus item.
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/DropTable.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "media/SpriteGeometry.h"
#include "media/TextureAtlas.h"
#include "platform/Debug.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "ui/WindowActions.h"

namespace {

// Must stay below the frame gap's worst case only loosely: BlinkLoop advances one tick per call,
// so a longer stall is made up over the following calls.
constexpr std::uint32_t kBlinkMs = 500;
constexpr int kBlinkTicks = 7;
constexpr int kCompleteWaitMs = 3000;

// The group's picture over the table for three seconds, then its bonus.
void ShowCompletion(BossIntroScene* scene, const demonking::Group& group) {
  // The wait and the picture share order 0, and the picture's start and end points are equal, so
  // it stands still. Passing step 0 to GiveCompleteBonus puts the bonus page at order 1, behind
  // both.
  ActionManager* m = scene->actions.get();
  if (!m) return;
  // The battle's lingering effects go; those meant to outlive it keep their count.
  m->RemoveParallel(nullptr);
  CreateWaitAction(m, 0, kCompleteWaitMs);
  CreateSpriteMoveAction(m, 0, 320, 240, 320, 240, 0, group.picture, nullptr);
  scene->GiveCompleteBonus(group.bonusKey, 0);
}

// Replaces just the first "%s" by plain text substitution, so a percent sign inside the item name
// has no effect. A message without the marker comes back unchanged.
std::string FillItem(const char* message, const std::string& item) {
  std::string text = message;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, item);
  return text;
}

}  // namespace

// Returns 1 once seven ticks have passed, about 3.5 seconds when blinkCount starts at 0. With
// blinkSound at 1, the sound plays on counts 0, 2, 4 and 6.
int BossIntroScene::BlinkLoop() {
  const std::uint32_t now = FrameClock::Instance()->gameTime;
  if (now - blinkTime > kBlinkMs) {
    if (blinkSound == 1 && blinkCount % 2 == 0) PlaySoundEffect("ラリー点滅");
    ++blinkCount;
    // Stepping by the interval instead of copying the current time keeps the rhythm even when a
    // frame arrives late: a tick seen at 530 ms still leaves the next one due after 1000.
    blinkTime += kBlinkMs;
  }
  return blinkCount >= kBlinkTicks ? 1 : 0;
}

int BossIntroScene::AllDemonKingsDefeated() const {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return 0;
  for (const demonking::Entry& king : demonking::kTable)
    if (!party->IsDemonKingDefeated(king.name)) return 0;
  return 1;
}

// Changes state_ and blinkSound only when the whole table is beaten; on 0 the caller still has to
// choose the next state.
int BossIntroScene::CheckAllComplete() {
  if (!AllDemonKingsDefeated()) return 0;
  blinkSound = 1;
  state_ = kAllBlink;
  return 1;
}

// A repeat win, or a missing party, goes straight to the plain record without sound.
void BossIntroScene::RecordVictory() {
  blinkSound = 0;
  PartyManager* party = GameSystem::Instance()->party;
  if (!party || party->IsDemonKingDefeated(demonKingName)) {
    state_ = kRecordShown;
    return;
  }
  // The name must be added before the checks below, since they read the party's set and would
  // otherwise miss the win that completes it. The whole table is tested first, so the last win
  // overall gives that completion and not its rank group's.
  party->AddDefeatedDemonKing(demonKingName);
  if (CheckAllComplete()) return;
  const int group = demonking::GroupOfRank(demonKingRank);
  // A group's kings sit in consecutive table rows, so a first row of 4 and a size of 3 would test
  // rows 4, 5 and 6. One unbeaten king ends the search.
  const int first = demonking::GroupFirst(group);
  for (int i = first; i < first + demonking::GroupSize(group); ++i) {
    if (!party->IsDemonKingDefeated(demonking::kTable[i].name)) {
      state_ = kRecordShown;
      return;
    }
  }
  state_ = kRankBlink;
  blinkSound = 1;
}

void BossIntroScene::ShowAllComplete() { ShowCompletion(this, demonking::kWholeTable); }

void BossIntroScene::ShowRankComplete() {
  ShowCompletion(this, demonking::kGroups[demonking::GroupOfRank(demonKingRank)]);
}

// Draws one item from the key's list and queues the page that names it. The return value is the
// order that page was given, so further actions can be queued after it.
int BossIntroScene::GiveCompleteBonus(const std::string& key, int step) {
  GameSystem* game = GameSystem::Instance();
  const std::vector<std::string>* list = game->completeBonus ? game->completeBonus->GetList(key) : nullptr;
  const demonking::Group* group = demonking::GroupOfBonusKey(key);
  std::string text;
  // An empty list counts as none: no draw, no item and an empty page.
  if (list && !list->empty()) {
    const std::string& item = (*list)[static_cast<std::size_t>(game->random->Next(static_cast<int>(list->size())))];
    // The item goes to the shop's stock when there is no member or the member's bag is full.
    if (member && member->GetItemCount() < Character::kMaxItems) {
      auto* given = new InventoryItem;
      given->Initialize(item, 1);
      member->AddItem(given);
    } else if (game->party) {
      game->party->AddShopStock(item, 1);
    }
    if (group) {
      text = FillItem(group->message, item);
    } else {
      platform::DebugPrintf("demon-king world: the bonus key %s has no page\n", key.c_str());
    }
  }
  if (actions) {
    std::vector<std::string> pages{text};
    auto* page = new RunWindowAction;
    page->Open(pages);
    PushOrdered(actions.get(), step + 1, page);
  }
  return step + 1;
}

void BossIntroScene::DrawTablePicture() {
  TextureAtlas* atlases = GameSystem::Instance()->atlases.get();
  if (!atlases) return;
  const float point[2] = {320, 240};
  atlases->DrawWholeSprite(SpriteAction::kAtlas, "ラリー表.png", 0, 1, 5, point, nullptr, 0, 1.0f, 0xFFFFFF, 0);
}

// Indexes outside the table draw nothing, which lets callers pass a lookup result without checking
// it.
void BossIntroScene::DrawBox(int index) {
  if (index < 0 || index >= demonking::kCount) return;
  DrawAlphaBar(demonking::kSlots[index].x, demonking::kSlots[index].y, 5.5f, 1.5f,
               spriteflags::kLeft | spriteflags::kTop, 5, 0xA757A8);
}

void BossIntroScene::DrawRallyTable() {
  DrawTablePicture();
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  for (int i = 0; i < demonking::kCount; ++i)
    if (party->IsDemonKingDefeated(demonking::kTable[i].name)) DrawBox(i);
}

// Draws the box alone, without the table picture. Over DrawRallyTable it blinks visibly only until
// RecordVictory adds the king, as from then on that box is drawn steadily.
void BossIntroScene::DrawNewEntryBlink(int phase) {
  if (phase == 1) DrawBox(demonking::IndexOf(demonKingName));
}

// The bare picture is redrawn in both phases, so the boxes vanish between blinks; phase 1 shows
// this rank's boxes and no others.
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
