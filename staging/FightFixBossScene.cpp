/*
 * Runs a floor boss battle in three stretches: a walk-up on a boss map, an ordinary turn battle,
 * and a defeat sequence that saves and chooses the next scene. Enter prepares the first two
 * through SetUp, which places the party, adds the boss and queues the walk-up. Update waits for
 * the action manager and then moves on by outcome, while Draw reads the same outcome to choose
 * between the map and the battle picture. Leave has to follow, because it puts the party back
 * where it stood and repeats the win's records.
 */
#include "staging/FightFixBossScene.h"

#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/MissingNames.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/EffectActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/DungeonTable.h"
#include "data/Enemy.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "media/TextRenderer.h"
#include "platform/Debug.h"
#include "staging/BossAttack.h"
#include "staging/BossMap.h"
#include "staging/ScriptedFightScene.h"
#include "ui/WindowActions.h"

namespace {

// The game system's signal words the town reads on its next entry (the field names them).
constexpr int kSnapshotWaiting = 2;
constexpr int kTownArrival = 12;
constexpr int kTownEventDone = 51;
constexpr int kSilentTown = 102;

constexpr char kSnapshotTexture[] = "EFFECTTEXTUREOUT";
constexpr char kSaveFile[] = "qarn.sav";
constexpr float kBossAt[2] = {192, 240};  // where AddLoneEnemy stands the boss

GameSystem* Game() { return GameSystem::Instance(); }
PartyManager* Party() { return Game()->party; }
std::int32_t Counter(const char* key) { return Party() ? Party()->GetCounter(key) : 0; }

std::string GameMessage(const std::string& record, const char* item) {
  return Game()->gameMessages.GetText(record, item);
}

// A one-page event message that waits for the player; nothing for an empty text.
void QueueMessagePage(ActionManager* manager, int step, const std::string& text) {
  if (text.empty()) return;
  std::vector<std::string> pages{text};
  auto* page = new RunWindowAction;
  page->Open(pages);
  PushOrdered(manager, step, page);
}

}  // namespace

FightFixBossScene::FightFixBossScene() = default;

FightFixBossScene::~FightFixBossScene() = default;

// Without a party the counter reads 0 and the id is 117; a counter of 5 gives boss 122.
std::int32_t FightFixBossScene::BossId() { return Counter("面") + 117; }

void FightFixBossScene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = Game();
  game->input.frame = InputFrame{};
  state_ = kBeginTurn;
  entryParameter = param;
  textRenderer->ClearPage();
  // Cleared here so that Leave records nothing unless this battle itself is won.
  bossBeaten_ = false;
  // No battle is counted for a boss.
  SetUp();
  OpenBattle();
}

void FightFixBossScene::SetUp() {
  FightScene::SetUp();
  outcome = kSettingUp;
  reelShown = 0;
  // The order matters: the id finds the monster record, and AddBoss fills the name that the
  // picture at step 3 is built from. With the name cleared first, a missing record shows no
  // picture instead of an earlier boss.
  bossId = BossId();
  bossName.clear();
  PlaceOnBossMap();
  AddBoss();

  ActionManager* m = actions.get();
  CreateStopMusicAction(m, 2);
  if (!bossName.empty()) QueueStillSprite(m, 3, (bossName + ".png").c_str(), kBossAt[0], kBossAt[1], 1);
  CreateStopMusicAction(m, 4);
  CreatePlaySoundAction(m, 5, "魔王戦ドラ");
  CreateWaitAction(m, 6, 2500);
  CreateWaitInputAction(m, 7, 1000000);
  CreatePlayMusicAction(m, 8, MusicOf(bossId));
  auto* walk = new PartyWalkAction;
  walk->directions.assign(12, 4);
  PushOrdered(m, 10, walk);
  QueueMessagePage(m, 11, GameMessage("No" + std::to_string(bossId), "encounter"));
  CreateRemoveActionAction(m, 12, nullptr);
}

void FightFixBossScene::PlaceOnBossMap() {
  GameSystem* game = Game();
  // A raw value of 14 leaves 2 and picks map 1003; with no generator the raw 0 picks map 1001.
  const std::int32_t raw = game->random ? game->random->NextRaw() : 0;
  const std::int32_t number = BossMapNumber(raw);
  const DungeonEntry* entry = game->dungeons ? game->dungeons->FindByNumber(number) : nullptr;
  bossMap = MakeBossMap();
  // Stays false on both early returns, so Leave takes back only a position that was really pushed.
  positionPushed_ = false;
  if (!entry) {
    platform::DebugPrintf("FIGHTFIXBOSS: the dungeon table is empty; boss map %d is not there\n",
                          static_cast<int>(number));
    return;
  }
  if (bossMap) bossMap->Load(entry->GetMapFile());
  if (entry->starts.empty()) {
    // Drawing one of no starts would read past the list: the party stays where it is.
    platform::DebugPrintf("FIGHTFIXBOSS: boss map %d has no start position; the party is not placed\n",
                          static_cast<int>(number));
    return;
  }
  const auto count = static_cast<int>(entry->starts.size());
  const int i = game->random ? game->random->Next(count) : 0;
  const DungeonPoint& start = entry->starts[static_cast<std::size_t>(i >= 0 && i < count ? i : 0)];
  // Starts are in tiles of 32 pixels. A start of (20, 15) becomes (640, 480) and the camera goes
  // to (336, 256), which leaves the tile's corner 304 right and 224 down of the camera. The party
  // itself is placed in tiles, not pixels.
  const float x = static_cast<float>(start.x) * 32, y = static_cast<float>(start.y) * 32;
  if (bossMap) bossMap->SetCamera(x - 304, y - 224);
  if (Party()) {
    Party()->PushPositionAndPlace(static_cast<float>(start.x), static_cast<float>(start.y), 0);
    positionPushed_ = true;
  }
}

void FightFixBossScene::AddBoss() {
  GameSystem* game = Game();
  const AttributeRecord* record = game->monsters ? game->monsters->Find(bossId) : nullptr;
  // Dropped before the lookup, so a missing record cannot leave the battle aiming at an earlier
  // enemy.
  targetUnit = nullptr;
  if (!record) {
    platform::DebugPrintf("FIGHTFIXBOSS: boss %d is not in the monster table; the battle has no enemy\n",
                          static_cast<int>(bossId));
    ReportMissingName(missing::kRecord, "monster " + std::to_string(bossId));
    return;
  }
  Enemy* boss = AddLoneEnemy(*this, *record);
  bossName = boss->GetString(attr::kName);
}

// Asks for the id afresh instead of reading bossId, so the picture does not depend on SetUp having
// stored it.
void FightFixBossScene::LoadBackground() { backgroundName = BattlePictureOf(BossId()); }

int FightFixBossScene::OverrideAttack() { return UseSwordSkillInsteadOfAttack(*this); }

// Returns 1 when the scene is over and 0 while it goes on. The outcome is examined only on frames
// where the action manager's own Update returns nonzero, so a queued walk-up or defeat sequence
// holds the battle back.
int FightFixBossScene::Update(const InputFrame* input) {
  if (!actions) return 1;
  if (!actions->Update()) return 0;
  // Values 101..105 pass through; the 0 of the set-up becomes 1, which starts the battle proper.
  if (outcome < kDefeatPlaying || outcome > kDoneAfterEscape) outcome = kFighting;
  switch (outcome) {
    case kFighting:
      if (!FightScene::Update(input)) return 0;
      if (won) {
        PlayBossDefeat();
        outcome = kDefeatPlaying;
      } else if (escaped) {
        // Back to the town as it was: nothing is saved.
        request.SetPopTo("TOWN", 0);
        CreateStopMusicAction(actions.get(), 1);
        // Captured while outcome is still kFighting, so Draw renders the battle. With
        // kDoneAfterEscape set first, Draw would return at once and the capture would miss the
        // scene.
        CaptureFrame();
        outcome = kDoneAfterEscape;
      } else {
        // The party fell: the battle has asked for the game over.
        outcome = kDone;
      }
      return 0;
    case kCapturing:
      CaptureFrame();
      outcome = kDone;
      return 0;
    case kDone:
    case kDoneAfterEscape:
      return 1;
    default:
      return 0;  // the defeat sequence runs
  }
}

void FightFixBossScene::PlayBossDefeat() {
  GameSystem* game = Game();
  PartyManager* party = Party();
  actions->Clear();
  ActionManager* m = actions.get();
  // Healing comes before the save, so the saved party is the recovered one.
  for (Character* member : PartyList()) member->RecoverAll();
  // Everything the win earns is recorded before the save, so that a player who quits now
  // continues with the boss beaten (Leave repeats the records for the event that follows).
  if (party) {
    party->AddDefeatedBoss(bossName);
    if (bossId == kLastBoss) party->AddEventFlag("065");
    if (game->gameData && party->GetCounter("面") > game->gameData->GetInt("面"))
      game->gameData->SetInt("面", party->GetCounter("面"));
  }
  if (!game->SaveGame(kSaveFile)) platform::DebugPrintf("FIGHTFIXBOSS: the game was not saved after the win\n");
  bossBeaten_ = true;

  const std::string picture = bossName + ".png";
  SpriteAction* still = QueueStillSprite(m, 2, picture.c_str(), kBossAt[0], kBossAt[1], 1);
  QueueMessagePage(m, 3, GameMessage("No" + std::to_string(bossId), "defeat"));
  QueueQuarterBurst(m, 4, picture, kBossAt, false);
  CreatePlaySoundAction(m, 4, "ボス魔王スター四散");
  CreateRemoveActionAction(m, 4, still);

  // The highest step in use, so that the closing pair lands after it: steps 5 and 6 for an
  // ordinary boss, 7 and 8 for the last one.
  int last = 4;
  if (bossId == kLastBoss) {
    auto* fade = new ScreenImageFadeInAction;
    fade->Setup(0xFFFFFF, 0.5f, 0.0f);
    PushOrdered(m, 5, fade);
    if (party) party->AddEventFlag("065");
    // The request carries the address of this string, so it has to be a member; a local would be
    // gone by the time the next scene reads it.
    eventScript = kLastBossScript;
    request.SetChange("EVENTSCRIPT", 0, reinterpret_cast<std::intptr_t>(&eventScript));
    auto* hold = new ScreenImageFadeInAction;
    hold->Setup(0xFFFFFF, 5.0f, 1.0f);
    PushOrdered(m, 6, hold);
    CreateStopMusicAction(m, 6);
    last = 6;
  } else {
    ScriptService* scripts = game->ScriptHostService();
    eventScript = scripts ? scripts->RunHookFunction("event.lua", "defeat") : std::string();
    if (!eventScript.empty()) {
      game->flags[kSilentTown] = 1;
      game->flags[kTownArrival] = 3;
      arrivalArea = "町";
      request.SetChangeAndPush("TOWN", 0, reinterpret_cast<std::intptr_t>(&arrivalArea));
      // Two chained requests: the town comes first and the event is pushed over it. An empty hook
      // result takes the other branch and simply pops back to the town.
      secondRequest.SetPush("EVENTSCRIPT", 0, reinterpret_cast<std::intptr_t>(&eventScript));
      request.next = &secondRequest;
      game->flags[kTownEventDone] = 1;
    } else {
      request.SetPopTo("TOWN", 0);
      CreateStopMusicAction(m, 4);
    }
  }
  if (party) party->lastDefeatedBoss.clear();
  auto* done = new SetIntAction;
  done->target = &outcome;
  done->params[0] = kCapturing;
  PushOrdered(m, last + 1, done);
  CreateRemoveActionAction(m, last + 2, nullptr);
}

void FightFixBossScene::CaptureFrame() {
  Graphics* graphics = Graphics::Instance();
  // Emptied before and after: the picture must hold this scene alone, and its draw calls must not
  // turn up again in the next frame.
  graphics->ClearDrawQueue();
  Draw(0, nullptr);
  if (graphics->CaptureFrameToTexture(kSnapshotTexture) == 0) Game()->flags[kSnapshotWaiting] = 1;
  graphics->ClearDrawQueue();
}

int FightFixBossScene::Draw(float depth, const float* offset) {
  if (outcome == kDoneAfterEscape) return 1;
  // True for 0 and 101..104: the walk-up, the defeat sequence and its capture.
  const bool onMap = outcome == kSettingUp || (outcome >= kDefeatPlaying && outcome <= kDone);
  if (!onMap) return FightScene::Draw(depth, offset);
  // As the field draws: the map, the party on it, then the pictures and pages over them.
  if (bossMap) bossMap->Draw();
  if (Party()) Party()->DrawMembers(bossMap ? bossMap->Camera() : nullptr);
  if (actions) actions->Draw(depth, offset);
  return 1;
}

void FightFixBossScene::Leave(std::string) {
  FightScene::ReleaseResources();
  PartyManager* party = Party();
  // Undoes the push made in PlaceOnBossMap; the flag is cleared right after, so a second Leave
  // cannot pop another position.
  if (party && positionPushed_) party->PopSavedPosition();
  positionPushed_ = false;
  if (party && bossBeaten_) {
    GameSystem* game = Game();
    if (game->gameData && party->GetCounter("面") > game->gameData->GetInt("面"))
      game->gameData->SetInt("面", party->GetCounter("面"));
    // Again, so that the event after the win sees this boss as the last one beaten.
    party->AddDefeatedBoss(bossName);
  }
  bossBeaten_ = false;
}
