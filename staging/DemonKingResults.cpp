// What a demon-king trip leaves in the member's attributes: the points of the outcome, the
// mental level, the prize total, an item and a jobless member's first job after a win, the
// lifespan after a time-up, and the three-entry result history. The party's money is never
// touched: the prize is a record of its own.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/DropTable.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "platform/Debug.h"
#include "platform/Text.h"
#include "staging/BossIntroScene.h"
#include "ui/WindowActions.h"

namespace {

RandomGenerator& Random() { return *GameSystem::Instance()->random; }

// One column per rank S, A, B, C, D.
struct RankResults {
  int winPoints, winMental, winPrize;
  int drawPoints, drawMental;
  int lossPoints, lossMental;
  int lifeLoss, extraLo, extraHi;  // the further loss below mental level 100: RangeOpenLow(lo, hi)
};
constexpr RankResults kResults[5] = {
    {1000, 30, 100000, 600, 15, 300, 10, 10000, 15, 25},
    {400, 15, 30000, 240, 9, 120, 5, 5000, 5, 15},
    {200, 10, 10000, 120, 5, 60, 3, 3000, 1, 10},
    {100, 5, 5000, 60, 3, 30, 2, 1000, 1, 5},
    {50, 3, 2000, 30, 2, 15, 1, 500, 1, 3},
};
constexpr const char* kLetters[5] = {"S", "A", "B", "C", "D"};

// A rank outside 0..3 takes the D column.
const RankResults& ResultsOf(int rank) { return kResults[rank >= 0 && rank <= 3 ? rank : 4]; }

// The history takes only the five rank letters.
void PushResult(Character* who, int rank, int points) {
  if (who && rank >= 0 && rank <= 4) who->PushDemonKingResult(kLetters[rank], points);
}

std::string Printed(const char* format, int n) {
  char text[128];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// The shared part of the draw and the defeat: points replaced, mental level raised, one page.
std::vector<std::string> Lesser(Character* who, const std::string& name, const char* what, int points, int mental) {
  if (!who) return {};
  who->SetInt(attr::kDemonKingPoints, points);
  who->AddInt(attr::kSpiritLevel, mental);
  return {name + what + "\\t" + Printed("精神レベルが%d上がった！", mental)};
}

}  // namespace

std::vector<std::string> BossIntroScene::ApplyWinResults() {
  if (!member) return {};
  const RankResults& r = ResultsOf(demonKingRank);
  member->SetInt(attr::kDemonKingPoints, r.winPoints);
  member->AddInt(attr::kSpiritLevel, r.winMental);
  std::string text = demonKingName + "に勝った！" + "\\t" + Printed("精神レベルが%d上がった！\\t", r.winMental);
  member->AddInt(attr::kDemonKingPrize, r.winPrize);
  text += Printed("賞金%d円を手に入れた！", r.winPrize);

  // A list without an item gives nothing, as no list does: the draw would read past its end.
  GameSystem* game = GameSystem::Instance();
  const std::vector<std::string>* drops = game->demonKingDrops ? game->demonKingDrops->GetList(demonKingName) : nullptr;
  if (member->GetItemCount() < Character::kMaxItems && drops && !drops->empty()) {
    const std::string& item = (*drops)[static_cast<std::size_t>(Random().Next(static_cast<int>(drops->size())))];
    auto* found = new InventoryItem;
    found->Initialize(item, 1);
    member->AddItem(found);
    text += "\\t" + item + "を手に入れた！";
  }
  std::vector<std::string> pages{text};

  // A jobless member without a destined job keeps its level: there is nothing to become.
  const bool jobless = member->GetString(attr::kCurrentJob) == "無職";
  const std::string* destined = member->FindString(attr::kDestinedJob);
  const bool hasDestiny = destined && !destined->empty();
  if (jobless && !hasDestiny)
    platform::DebugPrintf("demon-king world: %s has no %s; the job stays\n", member->GetFullName().c_str(),
                          attr::kDestinedJob);
  if (jobless && hasDestiny) {
    member->SetInt(attr::kLevel, 1);
    member->SetInt(attr::kExp, 0);
    const std::string job = member->GetString(attr::kDestinedJob);
    const std::string rank = member->GetString(attr::kShownRank);
    member->SetString(attr::kCurrentJob, job);
    member->SetString(attr::kCurrentRank, rank);
    const std::string who = member->GetString(attr::kFamilyName) + member->GetString(attr::kName);
    pages.push_back(platform::ContainsText(rank, "なし") ? who + "は" + job + "になった！"
                                                         : who + "は" + rank + job + "になった！");
  }
  PushResult(member, demonKingRank, 100);
  return pages;
}

std::vector<std::string> BossIntroScene::ApplyDrawResults() {
  const RankResults& r = ResultsOf(demonKingRank);
  std::vector<std::string> pages = Lesser(member, demonKingName, "を取り逃がした！", r.drawPoints, r.drawMental);
  PushResult(member, demonKingRank, 90);
  return pages;
}

std::vector<std::string> BossIntroScene::ApplyDefeatResults() {
  const RankResults& r = ResultsOf(demonKingRank);
  std::vector<std::string> pages = Lesser(member, demonKingName, "に負けた。", r.lossPoints, r.lossMental);
  PushResult(member, demonKingRank, 80);
  return pages;
}

int BossIntroScene::TimeUpPoints(int worldType) {
  static constexpr int kPoints[17] = {0, 70, 60, 50, 60, 40, 20, 50, 30, 40, 60, 50, 30, 40, 30, 10, 0};
  return worldType >= 1 && worldType <= 16 ? kPoints[worldType] : 0;
}

void BossIntroScene::ApplyTimeUpResults() {
  if (!member) return;
  const RankResults& r = ResultsOf(demonKingRank);
  member->SubtractIntFloored(attr::kLifespan, r.lifeLoss, 1);
  const float mental = member->GetFloat(attr::kSpiritLevel);
  if (mental < 100) {
    member->SubtractIntFloored(attr::kLifespan, Random().RangeOpenLow(r.extraLo, r.extraHi), 1);
  } else {
    member->SetInt(attr::kSpiritLevel, static_cast<std::int32_t>(std::trunc(static_cast<double>(mental) * 0.7)));
  }
  PushResult(member, demonKingRank, TimeUpPoints(worlds.empty() ? 0 : worlds.front()));
  member->SetInt(attr::kDemonKingPoints, 0);
}

void BossIntroScene::TimeUp() {
  state_ = kTimeUpClose;
  RefreshTimeText();
  ActionManager* m = actions.get();
  CreateStopMusicAction(m, 1);
  CreateSpriteMoveAction(m, 2, 320, -120, 320, 192, 0, "ＴＩＭＥ　ＵＰ！.png", "タイムアップ");
  if (!member) return;
  ApplyTimeUpResults();
  std::vector<std::string> pages{"魔王を見つけられなかった。\\t寿命と精神レベルが下がった。"};
  auto* window = new RunWindowAction;
  window->Open(pages);
  PushOrdered(m, 5, window);
  CreateDoorAction(m, 6, 0);
  CreateWaitInputAction(m, 7, 2000);
}
