// The treasure scene's life, its window stack, the choices and the lotteries.
#include "field/TreasureScene.h"

#include <algorithm>
#include <deque>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/actions/ControlActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "field/FieldScene.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "platform/Debug.h"
#include "ui/WindowStack.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/PartyStatusWindows.h"
#include "ui/windows/TreasureWindows.h"

namespace {

PartyManager* Party() { return GameSystem::Instance()->party; }

// Without a generator each draw is 0, which SetUp turns into a "大当" key and LotteryOutcome into a
// success, since each success bound is above 0.
std::int32_t Raw() {
  RandomGenerator* random = GameSystem::Instance()->random.get();
  return random ? random->NextRaw() : 0;
}

// 0 without a party: SetUp clamps that to the first floor, while SkillClass finds no row for it
// and uses kOtherFloors.
std::int32_t Floor() { return Party() ? Party()->GetCounter("面") : 0; }

// The floors whose chests are harder or easier than the rest, and their four thresholds.
struct FloorThresholds {
  std::int32_t floor;
  std::int32_t limits[4];
};
constexpr FloorThresholds kFloorThresholds[] = {
    {1, {40, 60, 80, 100}},      {2, {80, 120, 160, 200}},     {3, {120, 180, 240, 300}},
    {11, {400, 600, 800, 1000}}, {12, {600, 900, 1200, 1500}}, {13, {800, 1200, 1600, 2000}},
};
constexpr std::int32_t kOtherFloors[4] = {160, 240, 320, 400};

// Per lottery and skill class: b below the first bound succeeds, b at or above the second
// sets the trap off.
struct Bounds {
  int success, trap;
};
// Rows are indexed by the Lottery enum and columns by the skill class, so reordering either
// changes the odds. Between the two bounds nothing happens: a right name at class 3, {40, 80},
// opens on 0..39, does nothing on 40..79 and sets the trap off on 80..99.
constexpr Bounds kLotteryBounds[3][5] = {
    {{95, 98}, {80, 90}, {60, 85}, {40, 80}, {20, 70}},  // examination
    {{90, 95}, {80, 90}, {60, 80}, {40, 80}, {20, 80}},  // the right name
    {{40, 60}, {30, 60}, {20, 40}, {10, 20}, {5, 20}},   // a wrong name
};

std::unique_ptr<Window> InfoWindow(const std::string& text, int cancelCode) {
  auto info = std::make_unique<SmallInfoWindow>();
  info->cancelCode = cancelCode;
  info->Open(SmallInfoWindow::kLayout, reinterpret_cast<std::intptr_t>(&text));
  info->AddTextElement(text, 0, 0, 0xFFFFFFFFu, 5);
  info->Rearrange();
  return info;
}

}  // namespace

TreasureScene::TreasureScene() = default;

// Members are destroyed in reverse order of declaration, which would free sprites before
// actionManager. The explicit release keeps the actions going first.
TreasureScene::~TreasureScene() { TreasureScene::ReleaseResources(); }

// ---- the scene ----

void TreasureScene::ReleaseResources() {
  // The actions may point at the chest sprite: they go first.
  actionManager.reset();
  windows.clear();
  chestSprite = nullptr;
  sprites.clear();
  partyWindow.reset();
}

// param is only an integer: 0 means no chest was handed over, and another value is matched against
// the addresses of the dungeon's present objects. A matching object of a kind outside the chest
// range is refused too.
MapObject* TreasureScene::FindDungeonChest(std::intptr_t param) {
  if (param == 0) return nullptr;
  const auto* dungeon = dynamic_cast<FieldScene*>(SceneManager::Instance()->Find("DUNGEON"));
  if (dungeon) {
    // Compared by address before anything is read through it: a text parameter is no object.
    for (const auto& object : dungeon->mapObjects)
      if (reinterpret_cast<std::intptr_t>(object.get()) == param && object->kind >= chests::kRed &&
          object->kind <= chests::kBlue)
        return object.get();
  }
  platform::DebugPrintf("TREASURE: the parameter is not a chest of the dungeon; the scene uses a chest of its own\n");
  return nullptr;
}

void TreasureScene::Enter(std::string, std::intptr_t param) {
  entryParameter = param;
  ownChest.reset();
  // Null: SetUp makes the scene's own chest.
  chest = FindDungeonChest(param);
  textRenderer->ClearPage();
  // Comes after chest is settled, because SetUp takes the picture and the item key from the
  // chest's kind.
  SetUp();
}

void TreasureScene::Leave(std::string) {
  ReleaseResources();
  // Cleared before ownChest is freed, because chest may point at it. A dungeon chest is only let
  // go here, not deleted.
  chest = nullptr;
  ownChest.reset();
}

// Running this again keeps the current chest but draws its item and its trap anew.
void TreasureScene::SetUp() {
  ReleaseResources();
  // Covers backing out: if the menu closes before the chest is dealt with, Update finds no window
  // and this phase asks for the return.
  phase = kLeave;
  auto menu = std::make_unique<LayoutMenuWindow>();
  menu->Open(kChestMenuLayout, 0);
  menu->Begin(0);
  PushWindow(kChestMenu, std::move(menu));
  partyWindow = std::make_unique<PartyStatusWindow>();
  partyWindow->Open(PartyStatusWindow::kLayout, 0);
  partyWindow->Begin(0);
  actionManager = std::make_unique<ActionManager>();
  ResetPartyPositions();

  // Floors count from 1 and table entries from 0, so floor 1 reads entry 0. Without a table or an
  // entry the chest simply ends up empty.
  const std::int32_t floor = std::clamp(Floor(), chests::kFirstFloor, chests::kLastFloor);
  const TreasureTable* table = GameSystem::Instance()->treasure.get();
  const TreasureFloorData* entry = table ? table->GetFloor(floor - 1) : nullptr;

  if (!chest) {
    // Kind 3, freed on Leave.
    ownChest = std::make_unique<MapObject>();
    ownChest->kind = chests::kYellow;
    chest = ownChest.get();
  }
  const char* picture = "宝箱３.png";
  chestKey = "青";
  if (chest->kind == chests::kRed) {
    picture = "宝箱１.png";
    chestKey = "赤";
  } else if (chest->kind == chests::kYellow) {
    picture = "宝箱２.png";
    chestKey = "黄";
  }
  auto sprite = std::make_unique<SpriteAction>();
  sprite->Setup(SpriteAction::kAtlas, picture, kChestX, kChestY, 1, 0xFFFFFFFFu);
  chestSprite = sprite.get();
  sprites.push_back(std::move(sprite));

  // The colour and this draw together form the key of the item list: a red chest with 0 gives
  // "赤大当", with 1 to 3 "赤当", and with 4 or more plain "赤".
  const std::int32_t hit = Raw() % 250;
  if (hit == 0)
    chestKey += "大当";
  else if (hit <= 3)
    chestKey += "当";

  // An empty name stands for an empty chest, and OpenChest relies on that. It stays empty when the
  // floor has no list for the key.
  itemName.clear();
  const std::vector<std::string>* items = entry ? entry->FindItems(chestKey) : nullptr;
  // The cast to an unsigned type keeps the index from being negative. A draw of 17 with five items
  // picks index 2.
  if (items && !items->empty()) itemName = (*items)[static_cast<std::size_t>(Raw()) % items->size()];
  // Drawn all the same, so that the trap's draw does not depend on the bags.
  if (!Party() || !Party()->FindMemberWithItemSpace()) itemName.clear();

  trapSoundKey.clear();
  DrawTrap();
}

// Queued actions hold everything else back: until they finish, no window is updated and no phase
// is read. That is why the choices can queue a walk and push the next window in the same call.
int TreasureScene::Update(const InputFrame*) {
  if (actionManager && !actionManager->Update()) return 0;
  if (!windows.empty()) {
    // kAtChest has no window to report a choice, so it is advanced here once the walk is over. The
    // disarm window it pushes is then the top and gets its first update in this same frame.
    if (TopState() == kAtChest) HandleChoice();
    if (Window* top = TopWindow()) {
      // A positive code is a choice and a negative one a step back. HandleChoice may destroy this
      // very window, so top must not be used after it.
      const int code = top->Update();
      if (code > 0) {
        HandleChoice();
      } else if (code < 0) {
        // The member is standing at the chest, so he is sent home and the whole opening branch is
        // dropped. A plain pop would uncover kAtChest, which would open the list again.
        if (TopState() == kDisarm) {
          WalkHome(Party() ? Party()->currentMember : nullptr);
          CloseToChestMenu();
        } else {
          PopWindow();
        }
      }
    }
    return 0;
  }
  // Reached only with an empty window stack, so a phase set while a notice is showing takes effect
  // after that notice has closed.
  switch (phase) {
    case kDealtWith:
    case kLeave:
      RequestReturn();
      return 1;
    case kTrapWentOff:
      return EndAfterTrap();
    default:
      return 0;
  }
}

void TreasureScene::RequestReturn() {
  const auto& stack = SceneManager::Instance()->Stack();
  // The top is this scene; a pop to a name the stack lacks would be refused every frame.
  if (stack.size() > 1 && std::find(stack.begin() + 1, stack.end(), "DUNGEON") != stack.end())
    request.SetPopTo("DUNGEON", 0);
  else
    request.SetPop(std::string(), 0);
  request.param = 0;
}

void TreasureScene::DrawField(float depth, const float* offset) {
  if (actionManager) actionManager->Draw(depth, offset);
}

void TreasureScene::DrawWindows(float depth, const float* offset) {
  if (partyWindow) partyWindow->Draw(depth, offset);
  float d = depth;
  // Depth shrinks by 1% before each window, so the bottom one is drawn at 0.99 of the given depth
  // and the next at 0.9801. A state without a window still takes its step.
  for (auto& [state, window] : windows) {
    d *= 0.99f;
    if (window) window->Draw(d, offset);
  }
  for (auto& sprite : sprites) sprite->Draw(depth, offset);
}

// ---- the window stack ----

void TreasureScene::PushWindow(int state, std::unique_ptr<Window> window) {
  windows.emplace_back(state, std::move(window));
}

void TreasureScene::CloseAllWindows() {
  for (const auto& [state, window] : windows)
    if (window) platform::DebugPrintf("TREASURE: closing \"%s\"\n", window->GetName().c_str());
  windows.clear();
}

void TreasureScene::CloseToChestMenu() {
  if (windows.empty()) return;
  // Keeps the bottom window itself rather than making a new one, so the menu is not opened or
  // begun again.
  windows.resize(1);
  windows.front().first = kChestMenu;
}

void TreasureScene::PopWindow() {
  if (!windows.empty()) windows.pop_back();
}

// ---- choices ----

void TreasureScene::WalkNow(Character* member, float fromX, float fromY, float toX, float toY) {
  // Tested before the action is created, so none is allocated when there is no manager to hand it
  // to.
  if (!member || !actionManager) return;
  auto* path = new CharacterPathAction;
  const Waypoint start{fromX, fromY, 1.0f}, destination{toX, toY, 1.0f};
  path->SetupFrom(member, nullptr, &start, &destination);
  actionManager->PushMainDelayed(0, path);
}

void TreasureScene::WalkToChest(Character* member) {
  if (member) WalkNow(member, member->home.x, member->home.y, kStandX, kStandY);
}

void TreasureScene::WalkHome(Character* member) {
  if (member) WalkNow(member, kStandX, kStandY, member->home.x, member->home.y);
}

void TreasureScene::ShakeChest(int step) {
  if (!chestSprite || !actionManager) return;
  auto* shake = new PositionJitterAction;
  shake->Setup(chestSprite, 6);
  PushOrdered(actionManager.get(), step, shake);
}

// The result is drawn first and the rest only stages it: the walk and the shake, then the balloon,
// a wait at step 1 and the walk home at step 2. When the trap goes off, the member stays at the
// chest and the trap itself waits for the continue window.
void TreasureScene::Examine(Character* member) {
  const int o = DrawLottery(kExamination, member);
  WalkToChest(member);
  ShakeChest(0);
  if (o == 1) {
    PushWindow(kExaminedTrap, std::make_unique<ContinueWindow>());
    return;
  }
  // A failed examination shows a randomly drawn name in the same balloon as a true one, so the
  // player gets no sign of which it was.
  ShowTrapBalloon(o == -1 ? trapName : RandomTrapName());
  CreateWaitInputAction(actionManager.get(), 1, 100);
  const float from[3] = {kStandX, kStandY, 1.0f}, to[3] = {member->home.x, member->home.y, 1.0f};
  CreateCharacterPathAction(actionManager.get(), 2, member, from, to);
  PushWindow(kExamined, std::make_unique<ContinueWindow>());
}

// A wrong name can still open the chest, only with poorer odds: at class 0 it succeeds on 0..39,
// where the right name succeeds on 0..89.
void TreasureScene::TryName(Character* member, const std::string& name) {
  const int o = DrawLottery(name == trapName ? kRightName : kWrongName, member);
  if (o == -1) {
    OpenChest();
  } else if (o == 1) {
    TriggerTrap();
  } else {
    // Only the disarm list is removed, leaving kAtChest below the notice. When the notice is
    // popped, Update finds kAtChest on top and opens a new list for another try.
    PopWindow();
    PushWindow(kNotOpened, InfoWindow(kNotOpenedText, WindowStack::kCloseAll));
    PlaySoundEffect("宝箱開かない");
  }
}

void TreasureScene::HandleChoice() {
  PartyManager* party = Party();
  const int s = TopState();
  auto* list = dynamic_cast<CursorListWindow*>(TopWindow());
  // Windows that are not cursor lists count as entry 0; the states that use them do not read c.
  const int c = list ? list->cursor : 0;
  switch (s) {
    case kChestMenu:
      if (c == 0 || c == 1) {
        auto who = std::make_unique<TreasureWhoWindow>();
        who->Open(TreasureWhoWindow::kLayout, 0);
        who->Begin(0);
        PushWindow(c == 0 ? kExamineWho : kOpenWho, std::move(who));
      } else if (c == 2) {
        PopWindow();
        phase = kLeave;
      }
      break;
    case kExamineWho:
    case kOpenWho: {
      if (!party || c < 0 || c >= 4 || static_cast<std::size_t>(c) >= party->party.size()) break;
      Character* member = party->party[static_cast<std::size_t>(c)];
      if (!member->IsActive()) {
        PlaySoundEffect("不可");
        break;
      }
      // The later states, and the cancel in Update, find the chosen member through the party, as
      // the scene keeps no pointer of its own.
      party->currentMember = member;
      if (s == kExamineWho) {
        Examine(member);
      } else {
        WalkToChest(member);
        PushWindow(kAtChest, nullptr);
      }
      break;
    }
    case kExamined:
      CloseToChestMenu();
      break;
    case kExaminedTrap:
      TriggerTrap();
      break;
    case kAtChest: {
      // The list travels as an address inside Begin's integer parameter, where the compiler cannot
      // check its type.
      std::deque<std::string> extra;
      if (party && party->currentMember && party->currentMember->HasSkill(kGreatDisarm)) extra.push_back(kGreatDisarm);
      auto disarm = std::make_unique<TrapDisarmWindow>();
      disarm->Open(TrapDisarmWindow::kLayout, 0);
      disarm->Begin(reinterpret_cast<std::intptr_t>(&extra));
      PushWindow(kDisarm, std::move(disarm));
      break;
    }
    case kDisarm: {
      Character* member = party ? party->currentMember : nullptr;
      const WindowElement* entry = list ? list->GetSelectedElement() : nullptr;
      if (!member || !entry) break;
      // The conditional yields a temporary string, so the name stays valid after TryName has
      // destroyed the window that owns the entry.
      TryName(member, entry->ownedText ? *entry->ownedText : std::string());
      break;
    }
    case kTrapName:
      // Showing the trap and applying it are separate states, so the effect waits for a second
      // confirmation.
      PushWindow(kTrapEffect, std::make_unique<ContinueWindow>());
      break;
    case kTrapEffect:
      ApplyTrapEffect();
      break;
    default:
      break;
  }
}

void TreasureScene::OpenChest() {
  if (chestSprite) chestSprite->visible = 0;
  // The item notice must be the only window left: once it closes, the stack is empty and Update
  // acts on kDealtWith.
  CloseAllWindows();
  if (!itemName.empty()) {
    if (Character* member = Party() ? Party()->FindMemberWithItemSpace() : nullptr) {
      auto* item = new InventoryItem();
      item->Initialize(itemName, 1);
      member->AddItem(item);
    }
  } else {
    itemName = kEmptyText;
  }
  PushWindow(kItemShown, InfoWindow(itemName, WindowStack::kCloseAll));
  PlaySoundEffect("宝箱開く");
  PlayTrapSound();
  // Emptied, the chest leaves the floor when the dungeon resumes, trap or not: left standing
  // it could be opened again.
  if (chest) chest->active = 0;
  phase = kDealtWith;
}

// ---- lotteries ----

int TreasureScene::SkillClass(std::int32_t floor, std::int32_t skill) {
  const std::int32_t* limits = kOtherFloors;
  for (const FloorThresholds& f : kFloorThresholds)
    if (f.floor == floor) limits = f.limits;
  // A threshold counts as reached when the skill equals it. On floor 2 a skill of 120 leaves 160
  // and 200 above it, giving class 2.
  return static_cast<int>(std::count_if(limits, limits + 4, [skill](std::int32_t t) { return t > skill; }));
}

int TreasureScene::LotteryOutcome(Lottery lottery, int skillClass, int b) {
  const Bounds& bounds = kLotteryBounds[lottery][std::clamp(skillClass, 0, 4)];
  if (b < bounds.success) return -1;
  if (b >= bounds.trap) return 1;
  return 0;
}

int TreasureScene::DrawLottery(Lottery lottery, Character* member) {
  // Without a member the skill is 0, below all the thresholds, which gives class 4. On floor 1 a
  // skill of 85 has only 100 above it, so class 1: with the right name, {80, 90}, a draw of 84
  // does nothing.
  const int k = SkillClass(Floor(), member ? member->GetTrapSkill() : 0);
  return LotteryOutcome(lottery, k, Raw() % 100);
}
