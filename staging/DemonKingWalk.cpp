// The trip through the demon-king world: the member walks cell by cell through rooms joined
// from room pieces; leaving a room costs one move and draws the next room, its secret exit
// marks, the suspense presentations and, with the last move gone, the end of the trip.
#include <cstdio>
#include <string>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/GameSystem.h"
#include "data/RecordTable.h"
#include "field/TileMap.h"
#include "media/InputState.h"
#include "media/ScreenEffects.h"
#include "media/SpriteGeometry.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"

namespace {

RandomGenerator& Random() { return *GameSystem::Instance()->random; }

// The candidate pieces by the way the walker came (and the first room).
const char* const kFromBelow[] = {"上下", "下左", "下右", "上下左", "上下右", "下左右", "上下左右"};
// Every piece here opens to the left, where the walker comes in, and on at least one more side, so
// no room drawn from it is a dead end. The other three lists are built the same way for their own
// side.
const char* const kFromLeft[] = {"上左", "下左", "左右", "上下左", "上左右", "下左右", "上下左右"};
const char* const kFromRight[] = {"上右", "下右", "左右", "上下右", "上左右", "下左右", "上下左右"};
const char* const kFromAbove[] = {"上下", "上左", "上右", "上下左", "上下右", "上左右", "上下左右"};
// The eleven pieces with two or more openings. EnterRoom holds this length as a literal, so a
// change here must be made there too.
const char* const kFirst[] = {"上下左右", "上下左", "上下右", "上下", "下左右", "上左右",
                              "上左",     "上右",   "下左",   "下右", "左右"};

// The exit mark's index (up, right, left, down) of a direction of leaving.
int MarkOf(int direction) {
  // Directions are laid out like a number pad: 8 up, 6 right, 4 left, 2 down. The first room is
  // entered with 0 and gets -1, which makes EnterRoom skip the test for a marked exit.
  switch (direction) {
    case 8:
      return 0;
    case 6:
      return 1;
    case 4:
      return 2;
    case 2:
      return 3;
    default:
      return -1;
  }
}

void QueueMusic(ActionManager* m, int step, const char* name) {
  CreateStopMusicAction(m, step);
  CreatePlayMusicAction(m, step, name);
}

}  // namespace

// The map stays owned by roomCache; the caller only borrows it. A name that was not loaded gives
// null.
TileMap* BossIntroScene::CachedRoom(const std::string& name) const {
  auto it = roomCache.find(name);
  return it == roomCache.end() ? nullptr : it->second.get();
}

void BossIntroScene::LoadWorldPieces(int worldType) { LoadRoomPieces(demonking::RoomPiecePrefix(worldType)); }

void BossIntroScene::LoadRoomPieces(const std::string& prefix) {
  for (const char* exitsText : demonking::kPieceExits) {
    // The key is the full file name, and EnterRoom must return names built in exactly this way for
    // CachedRoom to find them.
    const std::string file = prefix + exitsText + ".scm";
    if (roomCache.count(file)) continue;
    auto map = std::make_unique<TileMap>();
    // A piece that fails to load stays as an empty map: every step in it leaves the room.
    map->Load(file, nullptr);
    roomCache[file] = std::move(map);
  }
}

void BossIntroScene::RefreshTimeText() {
  if (timeText) timeText->SetName(NumberText(timeLeft).c_str());
}

// Clears what is queued, then queues the opening door, the music, the world's danger sign and the
// remaining time. The number action is kept in timeText so that its text can be rewritten later.
void BossIntroScene::StartWalk() {
  ClearActions();
  ActionManager* m = actions.get();
  const int current = worlds.empty() ? 1 : worlds.front();
  CreateWaitAction(m, 2, 250);
  CreateDoorAction(m, 0, 1);
  QueueMusic(m, 0, demonking::WorldMusicName(current));
  auto* danger = new PulseSpriteAction;
  danger->Setup((std::string(demonking::WorldDisplayName(current)) + "危険度.png").c_str(), 320, 240, 2000, 4);
  PushOrdered(m, 3, danger);
  QueueStillSprite(m, 3, "残り時間.png", 512, 396, 1);
  auto* number = new TextAction;
  const float at[2] = {512, 396};
  number->Setup(textRenderer.get(), this, NumberText(timeLeft).c_str(), at, 0xFFFFFF, 0, nullptr);
  number->blocking = 0;
  number->textDepth = 0.51f;  // nearer than the label's layer 1 (0.55), which would hide it
  PushOrdered(m, 3, number);
  timeText = number;
  // Entering the first room already costs one move, so the number queued above is out of date and
  // is refreshed right after.
  roomName = EnterRoom(0);
  RefreshTimeText();
}

// Each call uses up at most one path point, and keys are read only when the path is empty. A step
// therefore cannot be turned or broken off halfway.
void BossIntroScene::Walk(const InputFrame& in) {
  RefreshTimeText();
  if (catCount == 1) {
    ShowCat();
    catCount = 0;
    return;
  }
  if (!walkPath.empty()) {
    const WalkPoint p = walkPath.front();
    walkPath.pop_front();
    playerPos[0] = p.x, playerPos[1] = p.y, playerPos[2] = p.facing;
    // The countdown falls once for each finished step, not for each point. A catCount of 3 needs
    // two steps to reach 1, and the next call shows the cat.
    if (walkPath.empty() && catCount > 0) --catCount;
    return;
  }
  HandleWalkInput(in);
}

void BossIntroScene::HandleWalkInput(const InputFrame& in) {
  TileMap* map = CachedRoom(roomName);
  if (!map) return;
  int facing = 0;
  float dx = 0, dy = 0;
  int direction = 0;
  // Vertical keys win over horizontal ones.
  if (in.heldY < 0) {
    facing = 1, dy = -32, direction = 8;
  } else if (in.heldY > 0) {
    facing = 3, dy = 32, direction = 2;
  } else if (in.heldX < 0) {
    facing = 4, dx = -32, direction = 4;
  } else if (in.heldX > 0) {
    facing = 2, dx = 32, direction = 6;
  } else {
    return;
  }
  // The facing changes before the cell is tested, so the member turns even towards a blocked cell.
  playerPos[2] = static_cast<float>(facing);
  // The cell 32 pixels ahead is tested. An answer of -1 leaves the room, 1 starts a step, and any
  // other answer leaves the member standing.
  const int probe = map->TestWalkableAt(playerPos[0] + dx, playerPos[1] + dy);
  if (probe == -1) {
    roomName = EnterRoom(direction);
  } else if (probe == 1) {
    QueueStep(facing);
  }
}

void BossIntroScene::QueueStep(int facing) {
  if (!walkPath.empty()) return;
  const float dx = facing == 2 ? 8.0f : facing == 4 ? -8.0f : 0.0f;
  const float dy = facing == 3 ? 8.0f : facing == 1 ? -8.0f : 0.0f;
  // Four points 8 pixels apart make one cell: going right from x 320 they are 328, 336, 344 and
  // 352. They are computed from the starting position, which stays unchanged until Walk takes
  // them.
  for (int i = 1; i <= 4; ++i)
    walkPath.push_back(WalkPoint{playerPos[0] + dx * static_cast<float>(i), playerPos[1] + dy * static_cast<float>(i),
                                 static_cast<float>(facing)});
}

// Decides what lies behind the exit and returns the name of the room for the caller to store.
// Until then roomName still names the room being left, which is why it can be copied to
// previousRoomName. The cases go by priority: marked exit, last move, then an ordinary room with
// its presentations. The first two return early and leave timeLeft as it is.
std::string BossIntroScene::EnterRoom(int direction) {
  ActionManager* m = actions.get();
  state_ = kWalk;
  const int current = worlds.empty() ? 1 : worlds.front();
  const std::string prefix = demonking::RoomPiecePrefix(current);
  const int mark = MarkOf(direction);

  // 1. A marked exit leads to the demon king, even with the last move.
  if (mark >= 0 && exits[mark] == 1) {
    float w = 0, h = 0;
    if (TextureAtlas* atlases = GameSystem::Instance()->atlases.get())
      atlases->GetSpriteSize(SpriteAction::kAtlas, demonKingName + ".png", &w, &h);
    // From here on w and h are half the picture's size.
    w /= 2, h /= 2;
    previousRoomName = roomName;
    // Saved before the switch below moves the member to the opposite edge.
    previousPos[0] = playerPos[0], previousPos[1] = playerPos[1], previousPos[2] = playerPos[2];
    const char* piece = "下";
    float ax = 320, ay = 208, bx = 0, by = -208;
    int flags = 0;
    switch (direction) {
      case 8:
        piece = "下", playerPos[1] = 448, playerPos[2] = 1, ax = 320, ay = 208, bx = 0, by = -208, flags = 2;
        break;
      case 6:
        // The member starts at the left edge and walks to 24 pixels before the king's near side.
        // With a half width of 64 that side is at 448 - 64 = 384, and bx is 360.
        piece = "左", playerPos[0] = 0, playerPos[2] = 2, ax = 448, ay = 240, bx = 448 - w - 24, by = 0, flags = 1;
        break;
      case 4:
        piece = "右", playerPos[0] = 608, playerPos[2] = 4, ax = 192, ay = 240, bx = w - 424, by = 0, flags = 0;
        break;
      default:
        // The king's bottom edge is at y 400 and its height is 2h. With h at 64 its top is at 272,
        // and the member coming from y 0 stops at 240.
        piece = "上", playerPos[1] = 0, playerPos[2] = 3, ax = 320, ay = 400, bx = 0, by = 400 - 2 * h - 32, flags = 2;
        break;
    }
    int step = 2;
    state_ = kKingRoom;
    // In one case out of three a closing door and a pause come first. They take steps 2 to 5, so
    // everything about the king then starts at step 6 instead of 2.
    const bool door = Random().Roll(3) == 1;
    if (door) {
      state_ = kDoorToKing;
      CreateDoorAction(m, 2, 0);
      CreateWaitAction(m, 3, 250);
      CreateStopMusicAction(m, 4);
      CreateWaitAction(m, 5, 2000);
      step = 6;
    }
    // After a door the state has to stay kDoorToKing until the pause is over, so this queued write
    // changes it. Without a door the state already has this value.
    auto* toRoom = new SetIntAction;
    toRoom->target = &state_;
    toRoom->params[0] = kKingRoom;
    PushOrdered(m, step, toRoom);
    auto* king = new SpriteAction;
    king->Setup(nullptr, (demonKingName + ".png").c_str(), ax, ay, 1, 0xFFFFFFFF);
    king->layer = 1;
    king->blocking = 0;
    if (flags == 1) king->drawFlags = static_cast<int>(spriteflags::kMirrorX);
    if (flags == 2) king->drawFlags = static_cast<int>(spriteflags::kBottom);
    PushOrdered(m, step, king);
    if (door) CreateDoorAction(m, ++step, 1);
    // Each part gets a step of its own from here, so stop, gong sound, pause, battle music and
    // approach follow one another in both variants.
    CreateStopMusicAction(m, ++step);
    CreatePlaySoundAction(m, ++step, "魔王戦ドラ");
    CreateWaitAction(m, ++step, 2000);
    QueueMusic(m, ++step, "魔王戦");
    CreateWaitAction(m, ++step, 500);
    auto* approach = new PointPathBaseAction;
    // The end point is fixed now, from the position the switch has just set plus the offset, so
    // this must stay after the switch.
    approach->Setup(playerPos, playerPos, Waypoint{playerPos[0] + bx, playerPos[1] + by, 1.0f}, 1.0f);
    PushOrdered(m, ++step, approach);
    CreatePlaySoundAction(m, ++step, "魔王戦チンッ");
    return prefix + piece + ".scm";
  }

  // 2. The last move gone: the trip ends without a battle.
  if (timeLeft <= 1) {
    // Leaving a room with one move left ends the trip. The current name is returned so that the
    // caller's assignment leaves the room unchanged.
    TimeUp();
    return roomName;
  }

  // 3. The change of world.
  bool switched = false;
  // The count is compared before this move is taken off. It falls by one for each room, so it
  // cannot jump over the switch time. A second world must be waiting, since worlds[1] is read
  // below.
  if (worldSwitchTime == timeLeft && worlds.size() > 1) {
    switched = true;
    previousRoomName = roomName;
    previousPos[0] = playerPos[0], previousPos[1] = playerPos[1], previousPos[2] = playerPos[2];
    CreateDoorAction(m, 2, 0);
    CreateStopMusicAction(m, 2);
    CreateWaitAction(m, 3, 2000);
    CreateWaitAction(m, 4, 250);
    // Gives control back to the walk once the queue reaches step 4; until then the state is
    // kRoomChanged.
    auto* back = new SetIntAction;
    back->target = &state_;
    back->params[0] = kWalk;
    PushOrdered(m, 4, back);
    if (timeText) {
      auto* number = new SetTextAction;
      number->Setup(timeText, NumberText(timeLeft).c_str());
      PushOrdered(m, 5, number);
    }
    CreateDoorAction(m, 6, 1);
    state_ = kRoomChanged;
    // Two types of one prefix keep the walk where it is; only the presentation plays.
    if (std::string(demonking::RoomPiecePrefix(worlds[0])) != demonking::RoomPiecePrefix(worlds[1])) {
      // The finished world is removed here, so worlds.front() names the new one for the danger
      // sign and the music that follow.
      worlds.pop_front();
      auto* danger = new PulseSpriteAction;
      danger->Setup((std::string(demonking::WorldDisplayName(worlds.front())) + "危険度.png").c_str(), 320, 240, 2000,
                    4);
      PushOrdered(m, 7, danger);
    }
    QueueMusic(m, 8, demonking::WorldMusicName(worlds.front()));
  }
  // Read again because the change above may have removed the front world; current and prefix can
  // still describe the old one.
  const int now = worlds.empty() ? 1 : worlds.front();
  const std::string nowPrefix = demonking::RoomPiecePrefix(now);

  // 4. The door that closes for nothing, never in the first room.
  bool fake = false;
  if (timeLeft != timeLimit && Random().Roll(6) == 6) {
    fake = true;
    previousRoomName = roomName;
    previousPos[0] = playerPos[0], previousPos[1] = playerPos[1], previousPos[2] = playerPos[2];
    const int base = switched ? 3 : 0;
    CreateDoorAction(m, 2 + base, 0);
    CreateWaitAction(m, 3 + base, 250);
    state_ = kRoomChanged;
    CreateStopMusicAction(m, 2);
    CreateWaitAction(m, 3, 2000);
    QueueMusic(m, 4, demonking::WorldMusicName(now));
    CreateDoorAction(m, 5, 1);
  }

  // The plain fade between rooms.
  if (direction != 0 && !switched && !fake) {
    // Keeps the old room at full strength for the fade from 1 to 0. The first room has no room
    // before it and gets no fade.
    previousRoomName = roomName;
    roomAlpha = 1.0f;
    QueueRoomFade(2, 1, 0);
    state_ = kRoomChanged;
  }

  // Must come after the tests above, which all work with the count before this move.
  timeLeft -= 1;

  const char* const* candidates = kFirst;
  int count = 11;
  if (direction != 0) {
    previousPos[0] = playerPos[0], previousPos[1] = playerPos[1], previousPos[2] = playerPos[2];
  }
  switch (direction) {
    case 8:
      // Going out at the top means coming in at the bottom, facing up. Only the coordinate along
      // the way is replaced; the other one carries over into the new room.
      candidates = kFromBelow, count = 7, playerPos[1] = 448, playerPos[2] = 1;
      break;
    case 6:
      candidates = kFromLeft, count = 7, playerPos[0] = 0, playerPos[2] = 2;
      break;
    case 4:
      candidates = kFromRight, count = 7, playerPos[0] = 608, playerPos[2] = 4;
      break;
    case 2:
      candidates = kFromAbove, count = 7, playerPos[1] = 0, playerPos[2] = 3;
      break;
    default:
      playerPos[0] = 320, playerPos[1] = 256, playerPos[2] = 3;
      break;
  }

  // 5. The marks; the side the walker came in by is ten times rarer.
  const int n = demonking::ExitOdds(now);
  // The side of entry is opposite to the direction of leaving, given in the order of exits: going
  // up (8) enters from below, index 3.
  const int entered = direction == 8 ? 3 : direction == 6 ? 2 : direction == 4 ? 1 : direction == 2 ? 0 : -1;
  int marked = 0;
  for (int side = 0; side < 4; ++side) {
    // With odds of 2, three sides have a chance of 1 in 2 and the side of entry 1 in 20. The marks
    // replace those of the last room and are read when this room is left.
    exits[side] = Random().Roll(side == entered ? 10 * n : n);
    if (exits[side] == 1) ++marked;
  }
  // Only a room with exactly one marked side can start the countdown, and then in one case out of
  // five. Otherwise a countdown already running goes on.
  if (marked == 1 && Random().Roll(5) == 1) catCount = Random().Roll(5);

  const int index = Random().Next(count);
  return nowPrefix + candidates[index >= 0 && index < count ? index : 0] + ".scm";
}

void BossIntroScene::ShowCat() {
  // The places follow the order of exits: up, right, left, down.
  static const float places[4][2] = {{368, 16}, {624, 176}, {16, 176}, {272, 464}};
  int side = -1;
  for (int i = 0; i < 4; ++i)
    if (exits[i] == 1) side = i;
  // The countdown outlives room changes; in a room without a marked side the cat has
  // nowhere to point.
  if (side < 0) return;
  ActionManager* m = actions.get();
  auto* cat = new BlinkSpriteAction;
  cat->SetupTimed(nullptr, "招き猫.png", places[side][0], places[side][1], 1, 2000);
  PushOrdered(m, 1, cat);
  CreateDoorRattleNotice(m, 1, 2, 5);
  // Spacing of the eight sounds if the settings have no record for the cat. At 200 the delays run
  // from 0 to 1400.
  int s = 200;
  if (GameSystem* game = GameSystem::Instance(); game->settings)
    if (AttributeRecord* record = game->settings->Find("招き猫")) s = record->GetInt("速度");
  for (int i = 0; i < 8; ++i) CreateDelayedPlaySoundAction(m, i * s, "招き猫");
}
