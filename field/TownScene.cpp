#include "field/TownScene.h"

#include "data/GameSystem.h"
#include "data/TownTable.h"
#include "platform/Debug.h"

void TownScene::OnEnterMap() {
  FieldScene::OnEnterMap();
  // The parameter is the address of the area name the entering scene passes, or 0.
  const auto* text = reinterpret_cast<const std::string*>(enterParam);
  areaText = text ? *text : kArea;
  GameSystem* gs = GameSystem::Instance();
  areaRecord = gs->towns ? gs->towns->Find(areaText) : nullptr;
  if (!areaRecord) {
    platform::DebugPrintf("town: no area \"%s\" in the town data; the map stays empty\n", areaText.c_str());
  } else {
    const float focus[2] = {1.0f, 1.0f};
    tileMap->Load(areaRecord->GetString("ファイル名"), focus);
    if (gs->party) {
      gs->party->PlaceAtTile(static_cast<float>(areaRecord->GetInt("x")), static_cast<float>(areaRecord->GetInt("y")),
                             static_cast<float>(areaRecord->GetInt("d")));
    }
  }
  if (gs->party) gs->party->SetCounterText("面", kArea);
  PopulateArea();
}

void TownScene::Pause(std::string, std::intptr_t) {
  PartyManager* party = GameSystem::Instance()->party;
  if (party && !party->trail.empty()) savedPosition = party->trail.front();
}

void TownScene::Resume(std::string, std::intptr_t) {
  cellIndex.clear();
  PopulateArea();
  if (PartyManager* party = GameSystem::Instance()->party) party->PlaceAtPoint(savedPosition);
}

int TownScene::OnStep() {
  if (expiredMembers.empty()) StepPoison();
  return 0;
}
