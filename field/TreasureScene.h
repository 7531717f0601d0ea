// The treasure-chest screen, registered as "TREASURE": one chest of a dungeon floor staged on
// its own, with a menu to examine it, to try to open it or to leave. The member chosen walks
// up to the chest and his trap skill decides by lottery whether he names the trap, opens the
// chest, fails or sets the trap off. The chest holds an item of the floor's treasure table
// and one of the 28 traps of TrapEffects.cpp.
// The class is split over sources by subject; each section below names the one that holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Scene.h"

class Action;
class ActionManager;
class Character;
class PartyStatusWindow;
class SpriteAction;
class Window;
struct MapObject;

// The trap vocabulary: what each trap shows when it goes off and what it does.
namespace traps {

enum class Look {
  kNone,
  kOverMember,   // the picture 32 px above the member
  kExplosion,    // "爆風小.png"/"爆風大.png" blinking on every member, a grey flash
  kMpExplosion,  // the same with "ＭＰ爆風小.png"/"ＭＰ爆風大.png"
  kFlash,        // the clear colour blinks to the trap's colour
  kStarEater,
  kStarGainer,
  kAlarm,  // a red flash, the chest goes, the member walks home
};

enum class Effect { kNone, kHp, kMp, kLifespan, kStatus };

struct TrapRecord {
  const char* name;
  int firstDraw, lastDraw;  // the draws 0..39 that give this trap
  const char* soundKey;     // the sound-effect name; null: the trap's own name
  Look look;
  const char* picture;  // over-member and star pictures
  std::uint32_t flash;  // ARGB
  Effect effect;
  bool wholeParty;
  // Percent range lo..hi, both included; lo == hi is a fixed share (no draw).
  int lo, hi;
  const char* status;
};

constexpr int kCount = 28;
extern const TrapRecord kTable[kCount];

constexpr int kModeChange = 26;
constexpr int kAlarm = 25;
constexpr int kNoTrap = 27;

}  // namespace traps

class TreasureScene : public LayeredScene {
 public:
  // The state pushed with each window (or alone: kAtChest has none).
  enum State {
    kChestMenu = 1,
    kExamineWho = 2,
    kExamined = 3,
    kExaminedTrap = 4,
    kOpenWho = 5,
    kDisarm = 6,
    kAtChest = 7,
    kTrapName = 9,
    kTrapEffect = 10,
    kItemShown = 12,
    kNotOpened = 13,
    kChestLost = 14,
  };
  // Read when no window is open.
  enum Phase { kDealtWith = 1, kTrapWentOff = 2, kLeave = 3 };
  enum Lottery { kExamination = 0, kRightName = 1, kWrongName = 2 };

  static constexpr const char* kChestMenuLayout = "宝箱ウインドウ";
  static constexpr const char* kNotOpenedText = "開かない！";
  static constexpr const char* kEmptyText = "宝箱はからっぽだった";
  static constexpr const char* kGreatDisarm = "大解除";
  // Where the member stands to handle the chest, and where the chest is drawn.
  static constexpr float kStandX = 240, kStandY = 304;
  static constexpr float kChestX = 192, kChestY = 272;

  // ---- the scene's slots (TreasureScene.cpp) ----
  TreasureScene();
  ~TreasureScene() override;
  int Update(const InputFrame* input) override;
  void OnEntered() override {}
  void ReleaseResources() override;
  void Enter(std::string previousName, std::intptr_t param) override;
  void Leave(std::string name) override;
  void Pause(std::string, std::intptr_t) override {}
  void Resume(std::string, std::intptr_t) override {}
  void SetUp() override;
  void DrawBackground(float, const float*) override {}
  void DrawField(float depth, const float* offset) override;
  void DrawWindows(float depth, const float* offset) override;

  // ---- the window stack (TreasureScene.cpp); top = back ----
  // window may be null (a state alone).
  void PushWindow(int state, std::unique_ptr<Window> window);
  void CloseAllWindows();
  // Every window but the bottom one goes, leaving the chest menu's state alone.
  void CloseToChestMenu();
  void PopWindow();
  int TopState() const { return windows.empty() ? 0 : windows.back().first; }
  Window* TopWindow() const { return windows.empty() ? nullptr : windows.back().second.get(); }
  void HandleChoice();
  void OpenChest();

  // ---- lotteries (TreasureScene.cpp) ----
  // How many of the floor's four thresholds exceed the skill (0 the most skilled .. 4).
  static int SkillClass(std::int32_t floor, std::int32_t skill);
  // -1 success, 0 nothing happens, 1 the trap goes off, for b in 0..99.
  static int LotteryOutcome(Lottery lottery, int skillClass, int b);
  // One draw of b for the member's trap skill on the floor of "面".
  static int DrawLottery(Lottery lottery, Character* member);

  // ---- traps (TrapEffects.cpp) ----
  // The kind of an exactly matching name, else -1.
  static int TrapKindOf(const std::string& name);
  // 1 "モードチェンジ", 2 "警報", else 0.
  int SpecialTrapKind() const;
  static std::string RandomTrapName();
  // The chest's trap by a draw mod 40; the MP traps keep their sound key.
  void DrawTrap();
  void TriggerTrap();
  void ApplyTrapEffect();
  void ShowTrapBalloon(const std::string& text);
  // The scene's end after a special trap (phase 2, no window): 1 when a request was posted.
  int EndAfterTrap();

  // ---- state (fields only) ----
  int phase = kLeave;
  MapObject* chest = nullptr;           // the dungeon's, or ownChest
  std::unique_ptr<MapObject> ownChest;  // made when no chest was handed over
  SpriteAction* chestSprite = nullptr;  // in sprites
  std::unique_ptr<ActionManager> actionManager;
  std::unique_ptr<PartyStatusWindow> partyWindow;
  std::vector<std::pair<int, std::unique_ptr<Window>>> windows;
  std::vector<std::unique_ptr<Action>> sprites;
  std::string chestKey;
  std::string trapName;
  std::string itemName;
  std::string trapSoundKey;  // set when it differs from trapName

 private:
  // The member walks at speed 1 on the main queue at once.
  void WalkNow(Character* member, float fromX, float fromY, float toX, float toY);
  void WalkToChest(Character* member);
  void WalkHome(Character* member);
  // The chest shakes for 6 x 8 frames at the step.
  void ShakeChest(int step);
  void Examine(Character* member);
  void TryName(Character* member, const std::string& name);
  // Pops to "DUNGEON" when it is on the scene stack, else back to the scene below.
  void RequestReturn();
  void PlayTrapSound() const;
  void QueuePresentation(int kind, Character* member);
  // A chest of the dungeon's objects (kinds 2..4), found through the scene registry.
  static MapObject* FindDungeonChest(std::intptr_t param);
};
