/*
 * Runs one frame of the party's walk over a tile map and decides when the scene gives way to
 * another. Update goes through fixed gates: queued actions, the escape flag, an armed request,
 * open windows, expired members, and only then the player's input. Movement works in pixels, while
 * lookups use cells of 32 pixels packed into keys. cellIndex tells who stands where and is
 * refreshed around the walk step; objectIndex only points at objects that mapObjects owns, so
 * those two must change together.
 */
#include "field/FieldScene.h"

#include <algorithm>
#include <cmath>

#include "app/ActionManager.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/TownTable.h"
#include "field/MapCharacter.h"
#include "field/ReturnCircleConfirmWindow.h"
#include "media/Graphics.h"
#include "media/InputState.h"
#include "media/ScreenEffects.h"
#include "ui/TreasureMessages.h"
#include "ui/WindowStack.h"

namespace {

// Borrowed, not owned: the maker must stay alive while areas are populated. While it is null,
// PopulateArea places no people.
MapCharacterMaker* g_maker = nullptr;

PartyManager* Party() { return GameSystem::Instance()->party; }

// The party's head point, or the origin without a trail.
TrailPoint Head() {
  PartyManager* party = Party();
  return party && !party->trail.empty() ? party->trail.front() : TrailPoint{};
}

// Removes every cell entry of the party.
void RemoveParty(CellIndex& index) {
  for (auto it = index.begin(); it != index.end();) {
    it = it->second.kind == CellOccupant::kParty ? index.erase(it) : std::next(it);
  }
}

// The element of a section under the key with the facing, else under the key without it.
TownEntry* FindElement(TownRecord::PointMap& section, std::int32_t key) {
  auto it = section.find(key);
  if (it == section.end()) it = section.find(key & 0xFFFF);
  return it == section.end() ? nullptr : it->second.get();
}

std::int32_t KeyWithFacing(float x, float y, float facing) {
  // The fraction is cut off and the shift by 5 divides by 32, so x 96, y 160 and facing 1 make
  // 0x10503.
  const auto column = static_cast<std::int32_t>(std::trunc(x)) >> 5 & 0xFF;
  const auto row = static_cast<std::int32_t>(std::trunc(y)) >> 5 & 0xFF;
  return static_cast<std::int32_t>(facing) << 16 | row << 8 | column;
}

}  // namespace

void SetMapCharacterMaker(MapCharacterMaker* maker) { g_maker = maker; }
MapCharacterMaker* CurrentMapCharacterMaker() { return g_maker; }

FieldScene::FieldScene() = default;

FieldScene::~FieldScene() { ReleaseResources(); }

void FieldScene::ReleaseResources() {
  // Runs from Leave and again from the destructor, so each step must bear being repeated on empty
  // state. The index goes first because it points into mapObjects.
  objectIndex.clear();
  mapObjects.clear();
  if (tileMap) tileMap->Release();
  tileMap.reset();
  fieldActions.reset();
  encounterActions.reset();
  mapCharacters.clear();
}

void FieldScene::Enter(std::string previousName, std::intptr_t param) {
  cellIndex.clear();
  enteredFrom = std::move(previousName);
  enterParam = param;
  if (tileMap) tileMap->Release();
  tileMap = std::make_unique<TileMap>();
  OnEnterMap();
  OnEntered();
}

void FieldScene::Leave(std::string) { ReleaseResources(); }

void FieldScene::OnEnterMap() {
  fieldActions = std::make_unique<ActionManager>();
  encounterActions = std::make_unique<ActionManager>();
  drawEnabled = 1;
  requestArmed = 0;
}

int FieldScene::Update(const InputFrame* input) {
  GameSystem* gs = GameSystem::Instance();
  // A 0 from this queue holds back everything below, input and windows included.
  if (fieldActions && fieldActions->Update() == 0) return 0;
  if (gs->flags[sceneflag::kEscape] == 1) {
    // The windows of this field (a question of the floor) must not stay over the town.
    if (gs->windowStack) gs->windowStack->Clear();
    CaptureSnapshot();
    request.SetPopTo("TOWN", 0);
    gs->flags[sceneflag::kEscape] = 0;
    return 1;
  }
  // In this function encounterActions advances only after the input handling, so an open window
  // also delays an armed request.
  if (requestArmed && (!encounterActions || encounterActions->IsFinished())) {
    requestArmed = 0;
    return 1;
  }
  if (gs->windowStack && !gs->windowStack->Empty()) return RunWindows();
  // Comes after the window check, so one member's message is closed before the next member is
  // taken.
  if (!expiredMembers.empty()) {
    ShowExpiredMember();
    return 0;
  }
  PartyManager* party = gs->party;
  const bool someoneActs =
      party && std::any_of(party->party.begin(), party->party.end(), [](Character* c) { return c->CanAct() != 0; });
  if (someoneActs) {
    const int result = HandleFieldInput(input ? input : &gs->input.frame);
    if (encounterActions) encounterActions->Update();
    return result;
  }
  request.SetPush("GAMEOVER", 0, 0);
  return 1;
}

int FieldScene::RunWindows() {
  GameSystem* gs = GameSystem::Instance();
  WindowStack& stack = *gs->windowStack;
  switch (stack.Update()) {
    case 0:
      if (stack.Empty()) CheckDeaths();
      return 0;
    case WindowStack::kDebugScript: {
      PartyManager* party = gs->party;
      if (party && party->HasCounter("スクリプトデバッグ")) {
        // The push carries the address of this text, so it is kept in a member that outlives the
        // call.
        scriptParam_ = party->GetCounterText("スクリプトデバッグ");
        request.SetPush("EVENTSCRIPT", 0, reinterpret_cast<std::intptr_t>(&scriptParam_));
      }
      return 1;
    }
    case WindowStack::kEventScript:
      if (const std::string* event = gs->GetValue("event")) {
        scriptParam_ = *event;
        request.SetPush("EVENTSCRIPT", 0, reinterpret_cast<std::intptr_t>(&scriptParam_));
      }
      return 1;
    case WindowStack::kCircle:
      ReturnThroughCircle();
      return 1;
    case WindowStack::kQuit:
      request.SetPopAll(std::string(), 0);
      // Arming the request and returning 0 lets the encounter queue finish first; Update returns 1
      // on a later frame.
      requestArmed = 1;
      return 0;
    default:
      return 0;
  }
}

int FieldScene::HandleFieldInput(const InputFrame* input) {
  GameSystem* gs = GameSystem::Instance();
  PartyManager* party = gs->party;
  for (auto& character : mapCharacters) character->Update(tileMap.get(), cellIndex);
  TrailPoint head = Head();
  // People have moved by now, with the party's cells from the last frame still in the index. They
  // are taken out here so that the party cannot find itself when looking ahead.
  RemoveParty(cellIndex);

  if (party->IsWalkQueueEmpty()) {
    if (input->buttons[0]) {
      if (areaRecord) {
        // The lookup uses the cell the party stands on plus its facing, not the cell ahead, and
        // comes before chests, people and the main window.
        if (TownEntry* element = FindElement(areaRecord->active, KeyWithFacing(head.x, head.y, head.facing))) {
          const std::string* who = element->FindString("キャラクター");
          for (auto& character : mapCharacters)
            if (who && character->Name() == *who) character->ResetToStart();
          if (gs->windowStack) gs->windowStack->Open(element->elementName, 0);
          return 0;
        }
      }
      if (MapObject* chest = FindTreasureAhead(head)) {
        // The chest stays when nobody had room for its item.
        if (GiveTreasureWithMessage(chest->kind, kTreasureNoRoomText, nullptr, nullptr)) RemoveMapObject(chest);
      } else if (const CellOccupant ahead = FindObjectAhead(head)) {
        // The idle queue, not the main one: there each page of the talk waits for the last.
        if (ahead.character && fieldActions) ahead.character->Talk(*fieldActions, tileMap.get());
      } else if (ScreenDoor::IsOpen() && gs->windowStack) {
        gs->windowStack->Open("メインコマンドウインドウ", 0);
      }
      return 0;
    }
    int direction = 0;
    // Vertical wins when both axes are held: heldY -1 with heldX 1 gives 1, up. The others are 2
    // right, 3 down, 4 left.
    if (input->heldY != 0) {
      direction = input->heldY < 0 ? 1 : 3;
    } else if (input->heldX != 0) {
      direction = input->heldX < 0 ? 4 : 2;
    }
    if (direction) {
      // The party turns even if the step is then refused. The head is read again because the
      // checks ahead depend on the new facing.
      party->SetFacing(direction);
      head = Head();
      const float tx = head.x + (direction == 2 ? 32.0f : direction == 4 ? -32.0f : 0.0f);
      const float ty = head.y + (direction == 3 ? 32.0f : direction == 1 ? -32.0f : 0.0f);
      if (!FindObjectAhead(head) && !FindChestAhead(head) && tileMap->IsWalkableAt(tx, ty)) {
        party->QueueTileWalk(direction);
      }
    }
  }

  if (party->AdvanceWalkStep() != 0) {
    party->MarkOccupiedTiles(cellIndex);
    return 0;
  }
  party->MarkOccupiedTiles(cellIndex);
  head = Head();
  const float column = head.x / TileMap::kCell, row = head.y / TileMap::kCell;
  switch (EventKindAt(column, row)) {
    case 5: {
      const std::string question = kCircleQuestion;
      // Stepping on the circle only asks; the return itself starts in RunWindows on kCircle.
      auto window = std::make_unique<ReturnCircleConfirmWindow>();
      window->Open(ReturnCircleConfirmWindow::kLayout, reinterpret_cast<std::intptr_t>(&question));
      if (gs->windowStack) gs->windowStack->Push(std::move(window));
      return 0;
    }
    case 0:
      OnStep();
      break;
    default:
      break;
  }
  const int c = static_cast<int>(column), r = static_cast<int>(row);
  if (areaRecord && objectIndex.count(CellKey(c, r))) {
    const std::int32_t key = static_cast<std::int32_t>(head.facing) << 16 | (r & 0xFF) << 8 | (c & 0xFF);
    // An element found here ends the frame even when EnterDungeonDoor answers 0, so FireEventAt is
    // not reached for it.
    if (TownEntry* element = FindElement(areaRecord->passive, key)) return EnterDungeonDoor(*element);
  }
  return FireEventAt(column, row);
}

std::uint16_t FieldScene::CellKeyAhead(const TrailPoint& pos) {
  float x = pos.x, y = pos.y;
  switch (static_cast<int>(pos.facing)) {
    case 1:
      y -= 32;
      break;
    case 2:
      x += 32;
      break;
    case 3:
      y += 32;
      break;
    case 4:
      x -= 32;
      break;
    default:
      break;
  }
  // Rounds up where KeyWithFacing cuts off. From (96, 160) facing 1 the point moves to (96, 128),
  // cell (3, 4), key 0x0403; from x 70 facing 2, 102 / 32 rounds up to column 4.
  return CellKey(static_cast<int>(std::ceil(x / 32)), static_cast<int>(std::ceil(y / 32)));
}

CellOccupant FieldScene::FindObjectAhead(const TrailPoint& pos) {
  auto it = cellIndex.find(CellKeyAhead(pos));
  return it == cellIndex.end() ? CellOccupant{} : it->second;
}

MapObject* FieldScene::FindChestAhead(const TrailPoint& pos) {
  auto it = objectIndex.find(CellKeyAhead(pos));
  if (it == objectIndex.end()) return nullptr;
  return it->second->kind >= 2 && it->second->kind <= 4 ? it->second : nullptr;
}

int FieldScene::EventKindAt(float column, float row) {
  for (const auto& object : mapObjects) {
    // The comparison is exact, so a party between cells, at column 3.5 say, matches nothing. The
    // list is searched and not objectIndex, which keeps just the newest object of a cell.
    if ((object->kind == 1 || object->kind == 5) && object->x == column && object->y == row) return object->kind;
  }
  return 0;
}

int FieldScene::FireEventAt(float column, float row) {
  switch (EventKindAt(column, row)) {
    case 1:
      return OnStairs();
    case 5:
      return ReturnThroughCircle();
    default:
      return 0;
  }
}

void FieldScene::PostRequest(const std::string& name, std::intptr_t param) {
  request.SetPush(name, 0, param);
  requestArmed = 1;
}

void FieldScene::CaptureSnapshot() {
  Graphics* graphics = Graphics::Instance();
  // Emptied before so that only this scene is caught, and again after so that its draws do not
  // stay queued.
  graphics->ClearDrawQueue();
  Draw(0, nullptr);
  if (graphics->CaptureFrameToTexture(kSnapshotTexture) == 0)
    GameSystem::Instance()->flags[sceneflag::kCrossFadeOnReturn] = 1;
  graphics->ClearDrawQueue();
}

int FieldScene::ReturnThroughCircle() {
  CaptureSnapshot();
  ScreenFade::Start();
  return 1;
}

MapObject* FieldScene::AddMapObject(int kind, float column, float row, const std::string& image) {
  auto object = std::make_unique<MapObject>();
  object->kind = kind;
  object->x = column;
  object->y = row;
  object->image = image;
  MapObject* raw = object.get();
  mapObjects.push_back(std::move(object));
  // A second object in the same cell takes over the entry, while the first stays in mapObjects.
  // The pointer stays good as the list grows because unique_ptr holds the object.
  objectIndex[CellKey(static_cast<int>(column), static_cast<int>(row))] = raw;
  return raw;
}

void FieldScene::RemoveMapObject(MapObject* object) {
  // The index must not keep the address of a deleted object.
  for (auto it = objectIndex.begin(); it != objectIndex.end();) {
    // Compared by pointer, so an entry that a newer object took over in the same cell is left
    // alone.
    it = it->second == object ? objectIndex.erase(it) : std::next(it);
  }
  for (auto it = mapObjects.begin(); it != mapObjects.end(); ++it) {
    if (it->get() == object) {
      mapObjects.erase(it);
      return;
    }
  }
}

int FieldScene::Draw(float, const float* offset) {
  if (!drawEnabled) return 1;
  GameSystem* gs = GameSystem::Instance();
  if (tileMap) {
    const TrailPoint head = Head();
    const float pos[2] = {head.x, head.y};
    // The camera moves first because the map, the party and the people are all drawn with it in
    // this frame.
    tileMap->FollowCamera(pos);
    const int white = -1;
    tileMap->Draw(tileMap->camera, &mapObjects, drawLayer1, &white);
  }
  DrawBelowNpcs(0.45f);
  const float* camera = tileMap ? tileMap->camera : nullptr;
  if (gs->party) gs->party->DrawMembers(camera);
  const float origin[2] = {0, 0};
  for (auto& character : mapCharacters) character->Draw(camera ? camera : origin, 1);
  DrawOverlay(0.275f);
  if (fieldActions) fieldActions->Draw(0, offset);
  if (encounterActions) encounterActions->Draw(0, offset);
  if (gs->windowStack) gs->windowStack->Draw(0.25f);
  return 1;
}
