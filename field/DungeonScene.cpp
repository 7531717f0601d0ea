/*
 * Builds each floor of a dungeon from a randomly drawn table entry and drives the walk through
 * named counters in the PartyManager, which the field's encounter code reads and writes too. Both
 * OnEnterMap and OnStairs build through SetUpFloor. OnEntered draws the coming battle and queues
 * the door and music, and Resume runs it again after a pushed scene. OnStep then lowers "EH" and
 * calls RunEncounter, or in a STAR RUSH posts the next request once the count has run out.
 */
#include "field/DungeonScene.h"

#include <memory>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeRecord.h"
#include "data/Character.h"
#include "data/DungeonTable.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "media/MusicMixer.h"
#include "media/ScreenEffects.h"
#include "media/TextureAtlas.h"
#include "platform/Debug.h"
#include "platform/Text.h"
#include "staging/PlayModes.h"

namespace {

PartyManager* Party() { return GameSystem::Instance()->party; }
RandomGenerator& Random() { return *GameSystem::Instance()->random; }
std::int32_t Get(const char* key) { return Party()->GetCounter(key); }
void Set(const char* key, std::int32_t value) { Party()->SetCounter(key, value); }

// The chests by the colour word of a pattern, searched in this order.
struct ChestColour {
  const char* word;
  int kind;
  const char* picture;
};
constexpr ChestColour kChests[] = {{"赤", 2, "宝箱１.png"}, {"黄", 3, "宝箱２.png"}, {"青", 4, "宝箱３.png"}};
constexpr const char* kStairsPicture = "階段１.png";
constexpr const char* kCirclePicture = "脱出.png";

// How many fights a mode lasts before its outcome counters are reset; 0 for a mode without a limit.
int ModeLength(int mode) {
  static constexpr int kLengths[8] = {0, 5, 15, 30, 50, 50, 40, 20};
  return mode >= 1 && mode <= 7 ? kLengths[mode] : 0;
}

// The member a world's floor boss asks for; null for the worlds that ask for none.
const char* RequiredMember(int world) {
  switch (world) {
    case 4:
      return DungeonScene::kRequiredNameA;
    case 5:
    case 11:
      return "スキニッツ";
    case 6:
    case 12:
      return DungeonScene::kRequiredNameB;
    case 7:
      return "ラスカ";
    case 8:
      return "ヴァニア";
    case 9:
      return DungeonScene::kRequiredNameC;
    case 10:
      return "パトライ";
    default:
      return nullptr;
  }
}

}  // namespace

int ScheduleSiren(ActionManager* manager, int step) {
  auto* blink = new DoorBlinkAction;
  blink->params[0] = 100;
  PushOrdered(manager, step, blink);
  CreatePlaySoundAction(manager, step, "サイレン");
  return step + 1;
}

DungeonScene::DungeonScene() { drawLayer1 = 0; }

DungeonScene::~DungeonScene() {
  if (tileMap) tileMap->Release();
  tileMap.reset();
}

void DungeonScene::ReleaseResources() {
  FieldScene::ReleaseResources();
  if (PartyManager* party = Party()) party->SetCounter("RT", 0);
}

void DungeonScene::OnEnterMap() {
  FieldScene::OnEnterMap();
  // SetUpFloor raises the count itself, so 0 here makes the first floor number 1.
  floorsEntered = 0;
  fightsSinceModeChange = 0;
  drawEnabled = 1;
  SetUpFloor();
  PartyManager* party = Party();
  if (!party) return;
  party->SetCounter("GMO", 0);
  if (party->FindMemberByFullName(kRequiredNameC) && party->GetCounter("面") == 1) {
    party->SetCounter("GMO", 1);
    party->SetCounter("MNK", 7);
  }
  GameSystem::Instance()->flags[kTownEventDoneFlag] = 0;
}

void DungeonScene::SetUpFloor() {
  GameSystem* gs = GameSystem::Instance();
  PartyManager* party = gs->party;
  if (!party) return;
  ++floorsEntered;
  party->SetCounter("階", floorsEntered);
  // The index holds plain pointers to objects that mapObjects owns, so both are emptied together.
  objectIndex.clear();
  mapObjects.clear();
  if (tileMap) tileMap->Release();
  tileMap = std::make_unique<TileMap>();

  RandomGenerator& random = Random();
  // One roll in 88 leads to maps 11 to 23 and another to maps 1 to 9; the remaining 86 lead to
  // maps 25 to 88, because RangeOpenLow leaves out its lower end.
  const std::int32_t r = random.Roll(88);
  // Map numbers 10 and 24 are never drawn.
  const std::int32_t d = r == 3 ? random.RangeOpenLow(10, 23) : r == 7 ? random.Roll(9) : random.RangeOpenLow(24, 88);
  party->SetCounter("ダンジョン", d);
  // d counts from 1 and the index from 0, so d = 25 asks for entry 24. Without an entry the floor
  // gets no map, stairs or boss draw.
  const DungeonEntry* entry = gs->dungeons ? gs->dungeons->GetEntry((d - 1) % 88) : nullptr;
  if (!entry) {
    platform::DebugPrintf("dungeon: the dungeon table is empty; floor %d stays empty\n", floorsEntered);
    return;
  }
  tileMap->Load(entry->mapFile, nullptr);

  if (!entry->starts.empty()) {
    const DungeonPoint& start =
        entry->starts[static_cast<std::size_t>(random.Next(static_cast<int>(entry->starts.size())))];
    party->PlaceAtTile(static_cast<float>(start.x), static_cast<float>(start.y), 0);
  }
  if (!entry->chestPatterns.empty()) {
    const std::string& pattern =
        entry->chestPatterns[static_cast<std::size_t>(random.Next(static_cast<int>(entry->chestPatterns.size())))];
    // A pattern can name several colours and gets a chest for each; a colour without a listed spot
    // is put at a default-built DungeonPoint.
    for (const ChestColour& chest : kChests) {
      if (!platform::ContainsText(pattern, chest.word)) continue;
      auto spot = entry->chestSpots.find(chest.word);
      const DungeonPoint cell = spot == entry->chestSpots.end() ? DungeonPoint{} : spot->second;
      AddMapObject(chest.kind, static_cast<float>(cell.x), static_cast<float>(cell.y), chest.picture);
    }
  }
  if (!entry->stairs.empty()) {
    const DungeonPoint& stairs =
        entry->stairs[static_cast<std::size_t>(random.Next(static_cast<int>(entry->stairs.size())))];
    AddMapObject(1, static_cast<float>(stairs.x), static_cast<float>(stairs.y), kStairsPicture);
  }
  // With an exitChance of 30 the remainders 0 to 29 place the circle and 30 to 99 do not.
  if (static_cast<float>(random.NextRaw() % 100) < entry->exitChance)
    AddMapObject(5, static_cast<float>(entry->exitX), static_cast<float>(entry->exitY), kCirclePicture);

  if (party->GetCounter("RT") == 0) {
    // A boss has one chance in 200 on each of the first 40 floors and one in 40 from floor 41 on;
    // its conditions are checked only after a hit.
    const std::int32_t n = floorsEntered <= 40 ? 200 : 40;
    if (random.Roll(n) == 1 && FloorBossMayAppear()) PostRequest("FIGHTFIXBOSS", 0);
  }
}

bool DungeonScene::FloorBossMayAppear() {
  GameSystem* gs = GameSystem::Instance();
  PartyManager* party = gs->party;
  if (const char* name = RequiredMember(party->GetCounter("面")); name && !party->FindMemberByFullName(name))
    return false;
  const int id = FloorBossId();
  // The last world's boss comes back whenever it is drawn.
  if (id == 130) return true;
  const AttributeRecord* boss = gs->monsters ? gs->monsters->Find(id) : nullptr;
  if (!boss) return false;
  const std::string* name = boss->FindString("名前");
  return !party->IsBossDefeated(name ? *name : std::string());
}

int DungeonScene::FloorBossId() { return GameSystem::Instance()->party->GetCounter("面") + 117; }

std::string DungeonScene::ModeName() {
  if (Get("RT") >= 1) return "スターラッシュモード";
  return ModeMusicName();
}

const char* DungeonScene::BannerPicture(int mode) {
  switch (mode) {
    case 1:
      return "超スターチャンスモード.png";
    case 2:
      return "スターチャンスモード.png";
    case 3:
      return "魔王モード.png";
    case 4:
    case 5:
      return "マッハモード.png";
    case 6:
      return "流星群モード.png";
    case 7:
      return "サイレントモード.png";
    default:
      return "表示なし.png";
  }
}

void DungeonScene::OnEntered() {
  GameSystem* gs = GameSystem::Instance();
  if (!gs->party || !fieldActions) return;
  DrawNextEncounter();
  std::string mode = ModeName();
  const std::int32_t playMode = Get("GMO");
  // RunEncounter starts "MC" at 50: 49 entries count it down to 1 and the fiftieth ends the mode.
  // A STAR RUSH leaves the count alone.
  if (Get("RT") <= 0 && (playMode == 4 || playMode == 5) && Get("MC") > 0) {
    if (Get("MC") == 1) {
      // The Mach mode ends behind the closed door.
      CreateDoorAction(fieldActions.get(), 99, 0);
      Set("MC", 0);
      CreateWaitAction(fieldActions.get(), 102, 2000);
      auto* back = new SetCounterAction;
      back->SetName("GMO");
      back->params[0] = 0;
      PushOrdered(fieldActions.get(), 105, back);
      // The queued action has not cleared "GMO" yet, so the name is set by hand; otherwise the
      // Mach tune would start again below.
      mode = "通常";
    } else {
      Set("MC", Get("MC") - 1);
    }
  }
  if (MusicMixer* music = gs->music.get()) {
    if (mode.empty()) {
      music->Stop(std::string());
    } else if (mode == "スターラッシュモード") {
      // A running STAR RUSH tune goes on across its battles.
      if (!music->IsPlaying(mode)) music->PlayMusic(mode, -1);
    } else {
      music->Stop(std::string());
      music->PlayMusic(mode, -1);
    }
  }
  // Step 109 is ordered behind the Mach ending at 99 to 105, so the door opens on the plain mode.
  CreateDoorAction(fieldActions.get(), 109, 1);
  if (Get("TF") == 1) ScheduleSiren(fieldActions.get(), 1);
}

void DungeonScene::Resume(std::string, std::intptr_t) {
  OnEntered();
  if (!Party()) return;
  const int limit = ModeLength(Get("GMO"));
  if (limit == 0) {
    fightsSinceModeChange = 0;
  } else if (fightsSinceModeChange > limit) {
    fightsSinceModeChange = 0;
    // These must follow OnEntered, whose lottery would overwrite them. With "RE" 2 and "MO" 0 the
    // next battle point becomes a change to mode 0. In mode 1, whose limit is 5, this happens on
    // the return from the sixth counted fight.
    Set("RE", 2);
    Set("YE", 0);
    Set("MO", 0);
  }
  for (auto it = mapObjects.begin(); it != mapObjects.end();) {
    if ((*it)->active == 0) {
      MapObject* emptied = it->get();
      // Index entries go before the object is erased, or they would point at freed memory; several
      // keys may name one object.
      for (auto at = objectIndex.begin(); at != objectIndex.end();)
        at = at->second == emptied ? objectIndex.erase(at) : std::next(at);
      it = mapObjects.erase(it);
    } else {
      ++it;
    }
  }
}

int DungeonScene::OnStairs() {
  SetUpFloor();
  ScreenFade::Start();
  return 0;
}

MapObject* DungeonScene::FindTreasureAhead(const TrailPoint& pos) {
  // Positions are in pixels, 32 to a cell. From (160, 96) facing 2 the cell ahead is column 6, row
  // 3. The comparison is exact, so a party standing between cells, such as at x = 168 (column
  // 5.25), finds nothing.
  float column = pos.x / 32, row = pos.y / 32;
  switch (static_cast<int>(pos.facing)) {
    case 1:
      row -= 1;
      break;
    case 2:
      column += 1;
      break;
    case 3:
      row += 1;
      break;
    case 4:
      column -= 1;
      break;
    default:
      break;
  }
  for (const auto& object : mapObjects) {
    if (object->x == column && object->y == row && object->kind >= 2 && object->kind <= 4) return object.get();
  }
  return nullptr;
}

void DungeonScene::DrawOverlay(float depth) {
  GameSystem* gs = GameSystem::Instance();
  if (!gs->atlases || !gs->party) return;
  if (Get("RT") > 0) {
    const float at[2] = {180, 460};
    gs->atlases->DrawWholeSpriteAtDepth(SpriteAction::kAtlas, "ＳＴＡＲ　ＲＵＳＨ！！.png", 0, depth, at, nullptr, 0, 1,
                                        0xFFFFFF, 0);
    DrawExpCounter();
    return;
  }
  const float at[2] = {320, 460};
  gs->atlases->DrawWholeSpriteAtDepth(SpriteAction::kAtlas, BannerPicture(Get("GMO")), 0, depth, at, nullptr, 0, 1,
                                      0xFFFFFF, 0);
}

int DungeonScene::OnStep() {
  PartyManager* party = Party();
  if (!party) return 0;
  if (Get("RA") == 7) Set("RA", 8);
  // Done before RunEncounter reads the notice, so kind 17 is staged as 20.
  if (const std::int32_t notice = Get("YE"); notice >= 16 && notice <= 18) Set("YE", notice + 3);
  std::int32_t steps = Get("EH");
  bool lowered = false;
  // The count stands still while presentations play. RunEncounter is then skipped too, or the same
  // count would stage its notice twice.
  if (!encounterActions || encounterActions->IsFinished()) {
    steps = party->IncreaseCounter("EH", -1);
    lowered = true;
  }
  if (Get("EH") < 0) Set("EH", 0);
  if (Get("RT") <= 0) {
    CollectExpiredMembers();
    // If the list is not empty, poison and encounter both wait. A battle due on such a step is not
    // lost: the next lowering takes "EH" to -1, which is raised to 0 and starts it.
    if (expiredMembers.empty()) {
      StepPoison();
      if (lowered) RunEncounter();
    }
    return 0;
  }
  if (steps > 0) return 0;
  // With "RT" 2, "FIGHTSTAR2" is asked for when "ROUND" is 10; other rounds go to the unit scene.
  if (Get("ROUND") == Get("RT") * 5) {
    PostRequest("FIGHTSTAR2", 0);
  } else {
    Set("GMO", 0);
    // The unit scene only asks for a non-zero word, which starts its round at once.
    PostRequest("STARRUSHUNIT", reinterpret_cast<std::intptr_t>(this));
  }
  return 0;
}
