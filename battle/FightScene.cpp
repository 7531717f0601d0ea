// The battle scene's life: set-up, the encounter, the first strike, drawing and release.
#include "battle/FightScene.h"

#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/MissingNames.h"
#include "app/RandomGenerator.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "data/RecordTable.h"
#include "media/ScreenEffects.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Debug.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

// Indexed by slot: left, middle, right.
constexpr float kEnemyX[3] = {96, 192, 288};
constexpr float kEnemyY = 240;

PartyManager* Party() { return GameSystem::Instance()->party; }

// Without a party each counter reads as 0.
std::int32_t Counter(const char* key) { return Party() ? Party()->GetCounter(key) : 0; }

}  // namespace

FightScene::FightScene() = default;

// The qualified name fixes the call to this class's own version, the only one that can run in a
// destructor.
FightScene::~FightScene() { FightScene::ReleaseResources(); }

std::vector<Character*>& FightScene::PartyList() {
  static std::vector<Character*> none;
  none.clear();
  return Party() ? Party()->party : none;
}

// Runs from SetUp, Leave and the destructor, so it must cope with a scene that is already empty.
void FightScene::ReleaseResources() {
  won = 0;
  escaped = 0;
  reelShown = 1;
  toAct.clear();
  acted.clear();
  stickySprites.clear();
  // These are borrowed pointers to enemies owned by encounter; they are dropped before their owner
  // is cleared below.
  liveEnemies.clear();
  middleDigit = nullptr;
  turnUnit = nullptr;
  EndCommandPhase();  // deletes the windows a command phase left open
  commandWindow.reset();
  partyPanel.reset();
  battleText.reset();
  // The actions may point at the enemies: they go first.
  actions.reset();
  encounter.clear();
  // The name doubles as the mark of a texture in use: once it is cleared, a second call does not
  // release the texture again.
  if (!backgroundName.empty()) {
    TextureManager::Instance()->Release(backgroundName);
    backgroundName.clear();
  }
  actingUnit = nullptr;
  targetUnit = nullptr;
}

void FightScene::SetUp() {
  // Clears what an earlier battle left. This also empties the enemy lists, so the encounter has to
  // be set up afterwards.
  ReleaseResources();
  partyPanel = std::make_unique<BattlePartyStatusWindow>();
  partyPanel->Open("パーティ状態ウインドウ", 0);
  partyPanel->Begin(0);
  actions = std::make_unique<ActionManager>();
  ResetPartyPositions();
  reelDigits.clear();
  battleText = std::make_unique<TextRenderer>();
  battleText->SetPageFormat(512, 512, 32);
  battleScale = 1.0f;
  for (Character* member : PartyList()) {
    // The members outlive the battle, so marks from an earlier one are wiped here.
    member->mirrored = 0;
    member->fallen = 0;
  }
  GameSystem* game = GameSystem::Instance();
  // The field leaves this word set when it captured its last frame for the opening.
  if (game->flags[3]) {
    // Used up at once, so a later battle without a captured frame does not play the zoom.
    game->flags[3] = 0;
    // The field captured its last frame already: the zoom only shows it.
    auto* zoom = new CaptureZoomSpriteAction;
    zoom->SetName(TextureTransitionAction::kIn);
    zoom->capture = 0;
    zoom->CaptureScreen();
    PushOrdered(actions.get(), 0, zoom);
    std::string opening = "戦闘B";
    // Opening A is possible only when one of these counters is 1, and then in 30 of 100 rolls;
    // without a generator it stays B.
    if (Counter("RE") == 1 || Counter("RA") == 1 || Counter("SG") == 1) {
      if (game->random && game->random->NextRaw() % 100 < 30) opening = "戦闘A";
    }
    AttributeRecord* record = game->settings ? game->settings->Find(opening) : nullptr;
    if (record) {
      int step = 0;
      const float from[2] = {640, 0}, to[2] = {0, 480};
      PlaySheetEffectMoving(step, from, to, record, 2.0f);
    }
    actions->Update();
  }
  LoadBackground();
}

std::string FightScene::BackgroundOf(std::int32_t d) {
  // Picture numbers of the dungeons 1..88; every other value shows the twelfth.
  static const int kPicture[89] = {0, 1,  2,  3,  4, 5,  6, 6,  7, 3,  3,  2,  2,  8,  7, 6,  8, 7, 6, 1, 3, 3, 3,
                                   1, 9,  10, 9,  3, 8,  7, 3,  9, 11, 11, 6,  6,  10, 2, 6,  2, 7, 3, 2, 8, 3, 11,
                                   9, 6,  10, 11, 2, 11, 3, 10, 9, 2,  10, 10, 10, 1,  2, 10, 2, 2, 7, 9, 2, 6, 2,
                                   2, 11, 10, 2,  2, 2,  2, 2,  3, 6,  1,  6,  3,  10, 8, 10, 5, 5, 5, 1};
  // Dungeon 7 reads entry 7, which is 6, and so shows bg06.png; dungeon 89 is out of range and
  // shows bg12.png. Entry 0 is a filler that this test keeps from being read.
  const int n = d >= 1 && d <= 88 ? kPicture[d] : 12;
  char name[16];
  std::snprintf(name, sizeof name, "bg%02d.png", n >= 1 && n <= 11 ? n : 12);
  return name;
}

void FightScene::LoadBackground() {
  backgroundName.clear();
  backgroundName = BackgroundOf(Counter("ダンジョン"));
}

// encounter owns the enemy and liveEnemies borrows it. As each enemy is allocated on its own, its
// address stays good while the vectors grow.
Enemy* FightScene::AddEnemy() {
  encounter.push_back(std::make_unique<Enemy>());
  Enemy* enemy = encounter.back().get();
  liveEnemies.push_back(enemy);
  return enemy;
}

// Both ends of the range belong to it. On false lo and hi are left as they were, so the caller
// must not use them.
bool FightScene::EncounterKeyRange(std::int32_t w, std::int32_t s, std::int32_t* lo, std::int32_t* hi) {
  // Eight storeys to a group: storeys 1..8 give 0 and 33..40 give 4. Storey 0 also gives 0,
  // because -1 / 8 is cut to 0.
  const std::int32_t g = (s - 1) / 8;  // truncated toward zero, as the storey groups are counted
  const bool inGroups = g >= 0 && g <= 4;
  if (w >= 1 && w <= 12) {
    // Each world owns nine keys, and neighbouring groups overlap by two. World 2, storey 10: b =
    // 10, g = 1, keys 11..13. Above storey 40 the last four keys are used, here 15..18.
    const std::int32_t b = 9 * (w - 1) + 1;
    *lo = inGroups ? b + g : b + 5;
    *hi = inGroups ? b + g + 2 : b + 8;
    return true;
  }
  // Kept apart because its range above storey 40 has three keys, 115..117, where the formula above
  // would give 114..117.
  if (w == 13) {
    *lo = inGroups ? 109 + g : 115;
    *hi = inGroups ? 111 + g : 117;
    return true;
  }
  return false;
}

void FightScene::SetUpEncounter() {
  GameSystem* game = GameSystem::Instance();
  std::int32_t lo = 0, hi = 0;
  if (!EncounterKeyRange(Counter("面"), Counter("階"), &lo, &hi)) {
    platform::DebugPrintf("FIGHT: world %d has no monsters\n", static_cast<int>(Counter("面")));
    return;
  }
  Character* slots[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::int32_t raw = game->random ? game->random->NextRaw() : 0;
    // The +1 makes hi itself reachable. Each slot draws separately, so the same monster can appear
    // more than once; without a generator it is the one at lo.
    const std::int32_t key = lo + raw % (hi - lo + 1);
    const AttributeRecord* monster = game->monsters ? game->monsters->Find(key) : nullptr;
    if (!monster) {
      platform::DebugPrintf("FIGHT: monster %d is not in the monster table\n", static_cast<int>(key));
      ReportMissingName(missing::kRecord, "monster " + std::to_string(key));
      // The slot stays empty and the fight goes on with fewer enemies.
      continue;
    }
    Enemy* enemy = AddEnemy();
    enemy->CopyFrom(*monster);
    // Comes after CopyFrom, so that it works on the copied monster data.
    enemy->UpdateChipSize();
    enemy->slotIndex = i;
    enemy->home = FigurePoint{kEnemyX[i], kEnemyY, 0, 0};
    enemy->position = enemy->home;
    slots[i] = enemy;
  }
  // The chain runs left, right, middle; a missing slot is skipped, the others keep that order.
  Character* previous = nullptr;
  // With all three present the links run 0, 2, 1; if slot 2 is missing, 0 links straight to 1.
  for (int i : {0, 2, 1}) {
    if (!slots[i]) continue;
    slots[i]->previous = previous;
    slots[i]->next = nullptr;
    if (previous) previous->next = slots[i];
    previous = slots[i];
  }
}

void FightScene::RemoveFromTurnLists(Character* unit) {
  // A unit may stand in either list, and erasing it where it is absent does nothing. liveEnemies
  // is not touched.
  for (UnitList* list : {&toAct, &acted}) std::erase(*list, unit);
}

void FightScene::Enter(std::string, std::intptr_t param) {
  GameSystem* game = GameSystem::Instance();
  // Drops input left from before, so that it does not carry over into the battle.
  game->input.frame = InputFrame{};
  state_ = kEntered;
  entryParameter = param;
  textRenderer->ClearPage();
  SetUp();
  for (Character* member : PartyList())
    if (member->CanAct()) member->AddInt(attr::kBattleCount, 1);
  // Has to come between SetUp, which empties the encounter, and OpenBattle, which copies
  // liveEnemies into the turn lists.
  SetUpEncounter();
  OpenBattle();
}

void FightScene::OpenBattle() {
  GameSystem* game = GameSystem::Instance();
  infoStacking = 0;
  round = 1;
  // Of twenty results 0 is an ambush, 1 and 2 are the party's first strike, and the rest an
  // ordinary start: 5, 10 and 85 in a hundred. Without a generator 3 stands for the ordinary
  // start.
  const std::int32_t r = game->random ? game->random->NextRaw() % 20 : 3;
  if (r == 0) {
    firstStrike = 1;
    toAct.assign(liveEnemies.begin(), liveEnemies.end());
    // Whoever is caught out goes straight into acted, as if its turn in this round were over.
    acted.assign(PartyList().begin(), PartyList().end());
  } else if (r <= 2) {
    firstStrike = -1;
    round = 0;  // the free round: escape always works in it
    acted.assign(liveEnemies.begin(), liveEnemies.end());
    toAct.assign(PartyList().begin(), PartyList().end());
  } else {
    firstStrike = 0;
    toAct.assign(liveEnemies.begin(), liveEnemies.end());
    toAct.insert(toAct.end(), PartyList().begin(), PartyList().end());
  }
  // A guard taken up in an earlier battle must not weaken blows in this one.
  for (Character* member : PartyList()) member->guardFactor = 1.0f;
  if (firstStrike != 0) {
    const std::string* text = game->systemMessages.FindString(firstStrike < 0 ? "先制攻撃" : "奇襲");
    if (text) {
      auto* info = new InfoWindowAction(*text);
      info->blocking = 0;
      PushOrdered(actions.get(), 5, info);
    }
  }
  if (Counter("debug") < 1) {
    commandWindow = std::make_unique<BattleCommandMenuWindow>();
    commandWindow->Open(BattleCommandMenuWindow::kLayout, 0);
  } else {
    commandWindow = std::make_unique<DebugBattleCommandMenuWindow>();
    commandWindow->Open(DebugBattleCommandMenuWindow::kLayout, 0);
  }
  commandWindow->Begin(0);
  commandWindow->alpha = 0.5f;
  // The window is built and begun now but stays hidden.
  commandWindow->visible = 0;
  if (game->textRenderer) game->textRenderer->Reset();
  ScreenDoor::OpenAndClearCaption();
}

void FightScene::Leave(std::string) {
  // The members are treated after the release, which is possible because the party does not belong
  // to the scene.
  ReleaseResources();
  for (Character* member : PartyList()) {
    member->CureTransientAilment();
    member->ApplyRudraSword();
  }
}

void FightScene::DrawField(float depth, const float* offset) {
  // The manager is gone after a release, so drawing has to allow for that.
  if (actions) actions->Draw(depth, offset);
  GameSystem* game = GameSystem::Instance();
  if (!backgroundName.empty() && game->atlases) {
    const float centre[2] = {320, 240};
    game->atlases->DrawWholeSprite(SpriteAction::kAtlas, backgroundName, 0, 11, 0, centre, nullptr, 0, 1, 0xFFFFFF, 0);
  }
  for (Character* enemy : liveEnemies) enemy->DrawStatusIcons();
}

void FightScene::DrawWindows(float, const float* offset) {
  if (partyPanel) partyPanel->Draw(0.75f, offset);
  float depth = 0.7425f;
  for (Window* window : battleWindows) {
    window->Draw(depth, offset);
    // Gives each window a depth of its own below the panel's 0.75: 0.7425, then 0.37125, and so
    // on. Halving never reaches a fixed limit, whatever the number of windows.
    depth *= 0.5f;
  }
}
