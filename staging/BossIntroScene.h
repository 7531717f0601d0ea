// The demon-king world ("BOSSINTRO"): three demon kings are offered above the party's table of
// mental levels, results and prize money; the player views the record table, leaves, or
// sends one member alone through rooms joined from room pieces of two worlds against a move
// limit until a marked exit leads to the demon king or the time runs out. The scene's logic
// runs only while its action manager is idle, so a key pressed during a presentation is lost.
// The battle and its results are still their least: the VS picture, a win picture, the
// record table's blinks and the end of a trip that ran out of time.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "app/Scene.h"

class ActionManager;
class Character;
class TextAction;
class TextRenderer;
class TileMap;
class BossIntroPartyStatusWindow;

class BossIntroScene : public Scene {
 public:
  // The states other presentations write through SetIntAction.
  enum : int {
    kOpening = 0,
    kMusic = 1,
    kSelect = 2,
    kMember = 10,
    kTableOpen = 20,
    kTableShown = 21,
    kTableClosed = 22,
    kQuit = 30,
    kQuitPop = 31,
    kTripStart = 40,
    kWalk = 41,
    kRoomChanged = 43,
    kTimeUpClose = 51,
    kDoorToKing = 61,
    kKingRoom = 62,
    kVersus = 63,
    kBattle = 64,
    kBattleRunning = 65,
    kWon = 90,
    kNewEntryBlink = 91,
    kRecord = 92,
    kAllBlink = 93,
    kAllShown = 94,
    kRankBlink = 95,
    kRankShown = 96,
    kRecordShown = 97,
    kRecordClose = 98,
    kTripEnd = 99,
    kLost = 101,
    kLostPop = 102,
  };

  // One pending point of the walker: pixels and facing (1 up, 2 right, 3 down, 4 left).
  struct WalkPoint {
    float x = 0, y = 0, facing = 3;
  };

  BossIntroScene();
  ~BossIntroScene() override;

  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void ReleaseResources() override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  int Draw(float depth, const float* offset) override;
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}

  // ---- the mode (BossIntroScene.cpp) ----
  void StartMode();
  // One step of the state table; 1 when the request is to be processed.
  int Step(const InputFrame* input);
  void SetStateValue(int state) { state_ = state; }
  // Clears every queue; the time number goes with them.
  void ClearActions();

  // ---- the selection screen (DemonKingSelection.cpp) ----
  void BuildSelectionScreen();
  void AddOfferCard(int column);
  void AddMemberRow(int partyIndex);
  void QueueText(int step, const char* text, const float* pos, std::uint32_t colour, int anchor, const float* scale);
  void DrawSelectionCursor();
  void DrawMemberTableFrame();
  void DrawMemberHighlight();
  // "_alpha.png" scaled by (sx, sy) with the anchored edges (spriteflags kLeft, kTop) of the
  // scaled bar on (x, y).
  void DrawAlphaBar(float x, float y, float sx, float sy, std::uint32_t anchor, int layer, std::uint32_t argb);
  // The member choice: 1 when the member at memberCursor may go.
  int MayGo(Character* candidate) const;
  void ChooseMember(const InputFrame& input);
  void StartTrip(Character* chosen);

  // ---- the trip plan (DemonKingPlanning.cpp) ----
  void ComputeTimeLimit(Character* who);
  void AddRestPoint();
  void PlanWorlds(Character* who);
  int SelectDemonKing(float mmp);
  void RollWorldSwitchTime(int limit);

  // ---- the walk (DemonKingWalk.cpp) ----
  void LoadWorldPieces(int worldType);
  void LoadRoomPieces(const std::string& prefix);
  std::string EnterRoom(int direction);
  void HandleWalkInput(const InputFrame& input);
  void QueueStep(int facing);
  void StartWalk();
  void Walk(const InputFrame& input);
  void ShowCat();
  TileMap* CachedRoom(const std::string& name) const;

  // ---- the battle and results, still their least (DemonKingBattle.cpp) ----
  void ShowVersus();
  void StageBattle();
  void TimeUp();

  // ---- the record table and the completion bonuses (DemonKingRecord.cpp) ----
  // State 92: a first win goes into the party's set; 97 when nothing was completed, 95 when
  // it completed its rank group, 93 when it was the last of the 28.
  void RecordVictory();
  // 1 when every demon king is in the set.
  int AllDemonKingsDefeated() const;
  // As AllDemonKingsDefeated; on 1 the blinks of state 93 follow, with their sound.
  int CheckAllComplete();
  // The picture of the whole table or of the rank group, then its bonus.
  void ShowAllComplete();
  void ShowRankComplete();
  // Draws an item of the key's list for the member (the shop stock when the bag is full) and
  // queues its page at step + 1, an empty page when the key has no list; step + 1.
  int GiveCompleteBonus(const std::string& key, int step);
  void DrawRallyTable();
  void DrawBox(int index);
  void DrawTablePicture();
  void DrawNewEntryBlink(int phase);
  void DrawRankCompleteBlink(int phase);
  void DrawAllCompleteBlink(int phase);
  // The blink loop of states 91, 93 and 95: 1 once the seventh tick is done.
  int BlinkLoop();

  std::unique_ptr<TextRenderer> nameRenderer;
  std::map<std::string, std::unique_ptr<TileMap>> roomCache;
  std::unique_ptr<BossIntroPartyStatusWindow> statusWindow;
  std::deque<Character*> units;
  int blinkCount = 0;
  std::uint32_t blinkTime = 0;
  int demonKingIndex = 0;
  std::string demonKingName;
  int demonKingRank = 0;
  int blinkSound = 0;
  int cursorColumn = 0;
  int cursorRow = 0;
  int memberCursor = 0;
  int timeLeft = 0;
  int timeLimit = 0;
  int worldSwitchTime = 0;
  int catCount = 0;
  float roomAlpha = 0;
  std::deque<int> worlds;
  int exits[4] = {0, 0, 0, 0};     // up, right, left, down
  TextAction* timeText = nullptr;  // owned by actions; ClearActions forgets it
  std::string roomName;
  float playerPos[4] = {0, 0, 0, 0};
  std::string previousRoomName;
  float previousPos[3] = {0, 0, 0};
  std::unique_ptr<ActionManager> actions;
  Character* member = nullptr;
  Character* demonKing = nullptr;
  std::unique_ptr<TextRenderer> textRenderer;
  int offered[3] = {0, 1, 2};
  std::deque<WalkPoint> walkPath;

 private:
  std::string NumberText(int n) const;
  void CloseAndMoveOn(int target);
  void RefreshTimeText();
  // Fades the room from `from` to `to` at step `order`, with the screen flash.
  void QueueRoomFade(int order, float from, float to);
};
