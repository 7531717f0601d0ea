/*
 * Runs the scene as a table of states and queues the doors, waits and pictures that separate them.
 * Update gives the action manager its turn first and enters Step only once that reports idle, so a
 * state set together with new actions is stepped after they have played. Draw reads the same
 * state_ every time, even while Step is held back, to choose what lies beneath the queued
 * pictures. StartMode builds the manager and renderers that the rest relies on, and
 * ReleaseResources takes them down on leaving, restarting and destruction.
 */
#include "staging/BossIntroScene.h"
#include "app/RandomGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/TileMap.h"
#include "media/InputState.h"
#include "media/MusicMixer.h"
#include "media/ScreenEffects.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "staging/DemonKingTable.h"
#include "ui/windows/PartyStatusWindows.h"

BossIntroScene::BossIntroScene() = default;

BossIntroScene::~BossIntroScene() { ReleaseResources(); }

// Actions go before the renderers and units because queued ones hold pointers to both. The units
// are owned here, so demonKing, which points at one of them, is nulled with them. A second call
// finds empty containers and null pointers.
void BossIntroScene::ReleaseResources() {
  cursorColumn = cursorRow = memberCursor = 0;
  playerPos[3] = 0;
  for (auto& [name, map] : roomCache)
    if (map) map->Release();
  roomCache.clear();
  timeText = nullptr;
  actions.reset();
  textRenderer.reset();
  nameRenderer.reset();
  for (Character* unit : units) delete unit;
  units.clear();
  demonKing = nullptr;
  statusWindow.reset();
}

void BossIntroScene::Enter(std::string, std::intptr_t) { StartMode(); }

void BossIntroScene::Leave(std::string) { ReleaseResources(); }

void BossIntroScene::ClearActions() {
  timeText = nullptr;
  if (actions) actions->Clear();
}

// Sixteen bytes are enough for a 32-bit int: -2147483648 takes eleven characters and the
// terminator.
std::string BossIntroScene::NumberText(int n) const {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  return text;
}

// Begins with a full release, so a restart keeps no action or room of the former run. kOpening is
// set before the intro is queued, but its step waits until the intro has played.
void BossIntroScene::StartMode() {
  ReleaseResources();
  GameSystem* game = GameSystem::Instance();
  statusWindow = std::make_unique<BossIntroPartyStatusWindow>();
  statusWindow->Open(BossIntroPartyStatusWindow::kLayout, 0);
  statusWindow->Begin(0);
  if (game->textRenderer) game->textRenderer->Reset();
  FontDesc bordered;
  bordered.border = 1;
  nameRenderer = std::make_unique<TextRenderer>(&bordered);
  nameRenderer->SetPageFormat(512, 512, 32);
  textRenderer = std::make_unique<TextRenderer>();
  textRenderer->SetPageFormat(512, 512, 32);
  actions = std::make_unique<ActionManager>();

  // The offer is cosmetic and comes from the C runtime generator, which --seed seeds too.
  std::vector<int> all(demonking::kCount);
  std::iota(all.begin(), all.end(), 0);
  // Shuffles the indices by swapping each slot with one at or below it; the first three are then
  // different demon kings without any redraw.
  for (int i = demonking::kCount - 1; i > 0; --i) std::swap(all[i], all[RuntimeRandom() % (i + 1)]);
  for (int c = 0; c < 3; ++c) offered[c] = all[c];
  state_ = kOpening;

  ActionManager* m = actions.get();
  CreateWaitAction(m, 1, 2000);
  CreateDoorAction(m, 2, 1);
  CreateStopMusicAction(m, 2);
  CreateWaitAction(m, 3, 500);
  auto* title = new TimedSpriteSequenceAction;
  title->Setup(nullptr, "魔王戦.png", 320, 240, 1, "魔王戦ドン",
               {{0.33f, 1.0f, 0.5f}, {0.63f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.5f}});
  PushOrdered(m, 4, title);
  CreateWaitAction(m, 5, 1600);
  // Moves the title sprite queued at step 4 instead of making a new one, from y 240 up to 160,
  // above the two lines that slide in from opposite sides at 288 and 352.
  auto* rise = new SpritePathAction;
  rise->SetupTo(title, Waypoint{320, 160, 1.0f});
  PushOrdered(m, 6, rise);
  CreateSpriteMoveAction(m, 6, -300, 288, 320, 288, 0, "魔王世界への扉が開かれた！.png", "魔王世界への扉が開かれた");
  CreateSpriteMoveAction(m, 8, 940, 352, 320, 352, 0, "探索する世界を選ぶんだ！.png", "探索する世界を選ぶんだ");
  CreateWaitAction(m, 11, 1600);
  CreateDoorAction(m, 12, 0);
}

int BossIntroScene::Update(const InputFrame* input) {
  if (!actions) return 0;
  if (!actions->Update()) return 0;
  return Step(input);
}

// state_ keeps its value until the queued action writes the target at step 3, so the caller's
// picture stays up while the door closes. Step is not entered meanwhile, so a second key press
// cannot queue the closing twice.
void BossIntroScene::CloseAndMoveOn(int target) {
  CreateDoorAction(actions.get(), 1, 0);
  CreateWaitAction(actions.get(), 2, 250);
  auto* set = new SetIntAction;
  set->target = &state_;
  set->params[0] = target;
  PushOrdered(actions.get(), 3, set);
}

// The fade writes roomAlpha when its step is reached, whereas the flash starts at once, whatever
// the order.
void BossIntroScene::QueueRoomFade(int order, float from, float to) {
  auto* fade = new FadeValueAction;
  fade->target = &roomAlpha;
  fade->from = from;
  fade->to = to;
  PushOrdered(actions.get(), order, fade);
  ScreenFlash::Start();
}

namespace {

// The step's input: the frame handed in, else the game's own.
const InputFrame& FrameOf(const InputFrame* input) { return input ? *input : GameSystem::Instance()->input.frame; }
bool AnyKey(const InputFrame& f) { return f.moveX != 0 || f.moveY != 0 || f.buttons[0] || f.buttons[1]; }

}  // namespace

// Handles one state per call and returns 1 only from kQuitPop, kTripEnd and kLostPop.
int BossIntroScene::Step(const InputFrame* input) {
  GameSystem* game = GameSystem::Instance();
  const InputFrame& in = FrameOf(input);
  PartyManager* party = game->party;
  ActionManager* m = actions.get();
  switch (state_) {
    case kOpening:
      // Also the way back from the record table. StartMode is not passed again, so the same three
      // offers return. The queue is cleared before the screen is built, or the new cards would go
      // with it.
      roomAlpha = 1.0f;
      state_ = kMusic;
      ClearActions();
      BuildSelectionScreen();
      return 0;
    case kMusic:
      // The state advances without a mixer too, so a silent game does not stop here.
      if (MusicMixer* music = game->music.get()) {
        music->Stop(std::string());
        music->PlayMusic("魔王世界の選択", -1);
      }
      state_ = kSelect;
      return 0;
    case kSelect: {
      // Columns move only in the offer row; row 1 opens the record table and row 2 leaves. Adding
      // 2 modulo 3 steps back without going negative: 0 becomes 2.
      if (cursorRow == 0) {
        if (in.moveX < 0) cursorColumn = (cursorColumn + 2) % 3;
        if (in.moveX > 0) cursorColumn = (cursorColumn + 1) % 3;
      }
      if (in.moveY < 0) cursorRow = (cursorRow + 2) % 3;
      if (in.moveY > 0) cursorRow = (cursorRow + 1) % 3;
      if (in.buttons[0]) {
        if (cursorRow == 0) {
          state_ = kMember;
        } else if (cursorRow == 1) {
          state_ = kTableOpen;
          CreateDoorAction(m, 1, 0);
          CreateWaitAction(m, 2, 250);
        } else {
          state_ = kQuit;
        }
      }
      return 0;
    }
    case kMember:
      ChooseMember(in);
      return 0;
    case kTableOpen:
      // The door has closed by now, so the selection pictures vanish unseen before it opens on the
      // table.
      ClearActions();
      CreateDoorAction(m, 1, 1);
      state_ = kTableShown;
      return 0;
    case kTableShown:
      if (AnyKey(in)) {
        CreateDoorAction(m, 1, 0);
        CreateWaitAction(m, 2, 250);
        state_ = kTableClosed;
      }
      return 0;
    case kTableClosed:
      state_ = kOpening;
      return 0;
    case kQuit:
      CreateWaitAction(m, 2, 250);
      // Step 0 puts the door ahead of the wait at step 2, although it is queued second.
      CreateDoorAction(m, 0, 0);
      AddRestPoint();
      state_ = kQuitPop;
      return 0;
    case kQuitPop:
      return 1;
    case kTripStart:
      StartWalk();
      return 0;
    case kWalk:
      Walk(in);
      return 0;
    case kRoomChanged:
      // Draw shows the previous room in this state and the new one in kWalk, so changing the state
      // along with the fade makes the new room the one that brightens.
      if (roomAlpha < 1.0f) QueueRoomFade(0, 0, 1);
      state_ = kWalk;
      return 0;
    case kTimeUpClose:
      CloseAndMoveOn(kTripEnd);
      return 0;
    case kDoorToKing:
      state_ = kKingRoom;
      return 0;
    case kKingRoom:
      CreateDoorAction(m, 0, 0);
      CreateWaitAction(m, 1, 250);
      state_ = kVersus;
      return 0;
    case kVersus:
      ShowVersus();
      // Draw has no case for kBattle, so from here the room is gone and only the VS actions show.
      state_ = kBattle;
      return 0;
    case kBattle:
      // Step has no case for kBattleRunning: the scene waits there until the SetIntAction queued
      // by StageBattle writes the next state.
      state_ = kBattleRunning;
      StageBattle();
      return 0;
    case kWon:
      blinkSound = 0;
      // A repeated win shows the table at once; a first win, or a missing party, blinks first,
      // with the count and start time reset for BlinkLoop.
      if (party && party->IsDemonKingDefeated(demonKingName)) {
        state_ = kRecordShown;
      } else {
        blinkSound = 1;
        state_ = kNewEntryBlink;
        blinkCount = 0;
        blinkTime = FrameClock::Instance()->gameTime;
      }
      return 0;
    case kNewEntryBlink:
      if (BlinkLoop()) {
        blinkCount = 0;
        state_ = kRecord;
      }
      return 0;
    case kRecord:
      // This picks the next state; the time is restarted afterwards for a blink that may follow.
      RecordVictory();
      blinkTime = FrameClock::Instance()->gameTime;
      return 0;
    case kAllBlink:
      if (BlinkLoop()) {
        state_ = kAllShown;
        ShowAllComplete();
      }
      return 0;
    case kRankBlink:
      if (BlinkLoop()) {
        state_ = kRankShown;
        ShowRankComplete();
      }
      return 0;
    case kAllShown:
    case kRankShown:
      if (AnyKey(in)) {
        CloseAndMoveOn(kTripEnd);
      }
      return 0;
    case kRecordShown:
      if (AnyKey(in)) state_ = kRecordClose;
      return 0;
    case kRecordClose:
      CloseAndMoveOn(kTripEnd);
      return 0;
    case kTripEnd:
      // A complete set is emptied only as the trip ends, after the table has been shown full, so
      // the next trip starts a new one.
      if (party && AllDemonKingsDefeated()) party->ClearDefeatedDemonKings();
      request.SetPop(std::string(), 0);
      return 1;
    case kLost:
      if (AnyKey(in)) {
        CloseAndMoveOn(kLostPop);
      }
      return 0;
    case kLostPop:
      request.SetPop(std::string(), 0);
      return 1;
    default:
      return 0;
  }
}

int BossIntroScene::Draw(float depth, const float* offset) {
  const int phase = blinkCount % 2;
  bool drawActions = true;
  switch (state_) {
    case kSelect:
    case kQuit:
    case kQuitPop:
      DrawSelectionCursor();
      DrawMemberTableFrame();
      break;
    case kMember:
      DrawMemberHighlight();
      DrawSelectionCursor();
      DrawMemberTableFrame();
      break;
    case kWalk:
    case kTimeUpClose:
    case kKingRoom:
    case kVersus:
    case kRoomChanged:
    case kDoorToKing: {
      // Room name and walker position switch together; mixing them would place the walker at the
      // new room's entrance inside the old room.
      const bool previous = state_ == kRoomChanged || state_ == kDoorToKing;
      const std::string& name = previous ? previousRoomName : roomName;
      const float* pos = previous ? previousPos : playerPos;
      if (TileMap* map = CachedRoom(name)) map->DrawAll(roomAlpha);
      if (member) member->DrawAppearance(FigurePoint{pos[0], pos[1], pos[2], 0}, 0);
      break;
    }
    case kBattleRunning:
    case kLost:
    case kLostPop:
      // The window and the actions use the fixed depth 0.75 here, and the early return keeps the
      // actions from being drawn a second time at the caller's depth.
      for (Character* unit : units) unit->DrawStatusIcons();
      if (member) member->DrawStatusIcons();
      if (statusWindow) statusWindow->Draw(0.75f, offset);
      if (actions) actions->Draw(0.75f, offset);
      return 1;
    case kTableShown:
    case kTableClosed:
    case kWon:
    case kRecord:
    case kRecordShown:
    case kRecordClose:
      // The table stands alone: queued actions still run, but their pictures are withheld.
      DrawRallyTable();
      drawActions = false;
      break;
    case kNewEntryBlink:
      DrawNewEntryBlink(phase);
      DrawRallyTable();
      drawActions = false;
      break;
    case kAllBlink:
      DrawAllCompleteBlink(phase);
      drawActions = false;
      break;
    case kRankBlink:
      DrawRankCompleteBlink(phase);
      drawActions = false;
      break;
    case kAllShown:
    case kRankShown:
      // Here the actions are drawn after the table, because the completion picture and its pages
      // are among them.
      DrawRallyTable();
      break;
    default:
      break;
  }
  if (drawActions && actions) actions->Draw(depth, offset);
  return 1;
}
