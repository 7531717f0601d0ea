// The trip plan of the demon-king world: the move limit, the rest points, the member's MMP
// and the stage key that picks the trip's two world types, and the move at which the walk
// passes into the second world.
#include <cmath>
#include <string>

#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/NameLists.h"
#include "data/PartyManager.h"
#include "data/StageNumberTable.h"
#include "platform/Debug.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"

namespace {

RandomGenerator& Random() { return *GameSystem::Instance()->random; }

}  // namespace

void BossIntroScene::ComputeTimeLimit(Character* who) {
  timeLeft = 0;
  if (who) {
    timeLeft = Random().Next(20) + 11;
    timeLeft -= 3 * who->CountCursedEquipment();
    timeLeft += demonking::RestBonus(who->GetInt(attr::kMlo));
  }
  if (timeLeft < demonking::kTimeFloor) timeLeft = demonking::kTimeFloor;
  // The accessories count after the floor, so a weak member with a map still gains by it.
  if (who && who->IsEquippedWith(attr::kAccessory, "方位磁石")) timeLeft += 5;
  if (who && who->IsEquippedWith(attr::kAccessory, "世界地図")) timeLeft += 10;
  timeLimit = timeLeft;
}

void BossIntroScene::AddRestPoint() {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  for (Character* c : party->party)
    if (c) c->AddIntCapped(attr::kMlo, 1, 4);
}

void BossIntroScene::RollWorldSwitchTime(int limit) { worldSwitchTime = Random().Roll(limit - 3) + 2; }

int BossIntroScene::SelectDemonKing(float mmp) {
  const int k = offered[cursorColumn >= 0 && cursorColumn < 3 ? cursorColumn : 0];
  demonKingIndex = k;
  demonKingName = demonking::kTable[k].name;
  demonKingRank = demonking::kTable[k].rank;
  return demonking::StageKeyOf(demonKingRank, mmp);
}

void BossIntroScene::PlanWorlds(Character* who) {
  worlds.clear();
  if (!who) return;
  GameSystem* game = GameSystem::Instance();
  const std::string rowKey = who->GetString(attr::kMmpCoefficient);
  const std::string* found = game->mmp ? game->mmp->FindString(rowKey) : nullptr;
  const std::string row = found ? *found : std::string();
  const std::int32_t n = who->GetInt(attr::kMt);
  float mmp = who->GetFloat(attr::kMmp);
  // A row without a digit for this trip count plans as a non-digit would, rather than
  // failing after the rest points and the door have already gone.
  char digit = 0;
  if (n >= 0 && static_cast<std::size_t>(n) < row.size()) {
    digit = row[static_cast<std::size_t>(n)];
  } else {
    platform::DebugPrintf("demon-king world: the MMP row \"%s\" has no digit for trip %d; its factor is 0.3\n",
                          rowKey.c_str(), n);
  }
  mmp = mmp * demonking::MmpFactor(digit) +
        demonking::MmpRecordBonus(who->GetString(attr::kDemonKingGrade1), who->GetInt(attr::kDemonKingResult1));
  who->SetInt(attr::kMmp, static_cast<std::int32_t>(std::trunc(mmp)));
  const int key = SelectDemonKing(mmp);
  const std::vector<std::int32_t>* stage = game->stageNumbers ? game->stageNumbers->Find(key) : nullptr;
  if (!stage) {
    worlds.assign({1, 1});
    return;
  }
  const std::size_t i = 2 * static_cast<std::size_t>(Random().Next(5));
  if (i + 1 < stage->size()) {
    worlds.push_back((*stage)[i]);
    worlds.push_back((*stage)[i + 1]);
  } else {
    platform::DebugPrintf("demon-king world: stage %d has no world pair at %zu; the trip goes through world 1\n", key,
                          i);
    worlds.assign({1, 1});
  }
}
