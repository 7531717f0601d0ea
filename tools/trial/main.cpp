// qarn-trial: a new game played in this process by a simple player, to see how a new party
// fares: from the title through the dungeon's first floors by plain attacks (decide on every
// battle command) and the stairs, never opening a chest, then, when asked, back to the town by
// the exit circle, a free night at the hotel and a save. One line per battle and a summary go
// to standard output; the keys it pressed can be written as a key file for the game binary
// (--keys), which replays the same game with the same seed.
//   qarn-trial DATA_DIR SEED [--floors N] [--home] [--keys-out FILE] [--frames N] [--log]
//              [--render] [--replay KEYS]
// --floors N: the deepest floor to walk (default 3); the player leaves from floor N by its
// exit circle when --home is given and otherwise takes its stairs and stops. The player
// declines the demon-king world ("やめる"). The run ends at a game over, once the walk is
// done, or after --frames (default 60000). --log prints the scene changes on standard error;
// --render draws every frame as the game does (the course is the same); --replay plays a key
// file instead of the player and only reports.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "app/Scene.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/main/GameShell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "field/TileMap.h"
#include "platform/Window.h"
#include "staging/BossIntroScene.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"

namespace {

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
  bool operator<(const Cell& o) const { return y != o.y ? y < o.y : x < o.x; }
};

struct Player {
  int floors = 3;
  bool home = false;
  bool log = false;
  bool passive = false;           // replaying a key file: only watch
  std::vector<KeyEvent> pressed;  // as a key file: the frame the game sees the key on
  std::string held;
  std::uint64_t releaseAt = 0, nextAt = 20;
  std::uint64_t frame = 0;

  // What the run saw.
  int battles = 0, won = 0, lost = 0, membersLost = 0, deepest = 0;
  std::map<std::string, int> specials;  // scene name -> times seen
  std::string lastTop;
  std::string end;         // why the run ended; empty while it goes on
  std::string levelsSeen;  // the party's levels on the last frame
  int deadBefore = 0;
  int battleFloor = 0;

  // The walk.
  enum class Goal { kDungeon, kStairs, kCircle, kHotel, kSave, kDone } goal = Goal::kDungeon;
  Cell stepFrom{-1, -1};
  std::uint64_t stepStarted = 0;
  int stuck = 0;
  int hotelStep = 0, saveStep = 0;

  void Press(const std::string& key, std::uint64_t hold = 1) {
    platform::Window::InjectKey(key, true);
    pressed.push_back({frame + 1, key, true});
    held = key;
    releaseAt = frame + hold;
  }
  void Release() {
    platform::Window::InjectKey(held, false);
    pressed.push_back({frame + 1, held, false});
    held.clear();
  }
  void Tap(const std::string& key, std::uint64_t wait) {
    Press(key);
    nextAt = frame + 1 + wait;
  }

  static PartyManager* Party() { return GameSystem::Instance()->party; }
  static std::string TopWindow() {
    const WindowStack* w = GameSystem::Instance()->windowStack.get();
    return w && w->Top() ? w->Top()->GetName() : std::string();
  }
  static int Counter(const char* key) { return Party() ? Party()->GetCounter(key) : 0; }

  int DeadMembers() const {
    int n = 0;
    if (!Party()) return 0;
    for (Character* c : Party()->party)
      if (!c->IsActive()) ++n;
    return n;
  }
  // One text per member, joined by commas.
  template <typename Text>
  static std::string EachMember(Text text) {
    std::string s;
    if (!Party()) return s;
    for (Character* c : Party()->party) s += (s.empty() ? "" : ",") + text(*c);
    return s;
  }
  // The levels, a fallen member marked "x".
  static std::string Levels() {
    return EachMember([](Character& c) { return std::to_string(c.GetInt(attr::kLevel)) + (c.IsActive() ? "" : "x"); });
  }
  static std::string Hp() {
    return EachMember([](Character& c) {
      return std::to_string(c.GetInt(attr::kHp)) + "/" + std::to_string(c.GetInt(attr::kMaxHp));
    });
  }

  static std::optional<Cell> Head() {
    PartyManager* p = Party();
    if (!p || p->trail.empty()) return std::nullopt;
    const TrailPoint& t = p->trail.front();
    const int x = static_cast<int>(t.x), y = static_cast<int>(t.y);
    if (x % 32 != 0 || y % 32 != 0) return std::nullopt;  // between cells
    return Cell{x / 32, y / 32};
  }

  // The first step of a shortest walk from `from` to `to` over walkable cells that are not
  // in `avoid`; the direction key, or empty when there is none.
  static std::string NextStep(const TileMap& map, Cell from, Cell to, const std::set<Cell>& avoid) {
    std::map<Cell, Cell> came;
    std::queue<Cell> open;
    open.push(to);
    came[to] = to;
    const Cell moves[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!open.empty()) {
      Cell c = open.front();
      open.pop();
      if (c == from) break;
      for (const Cell& m : moves) {
        Cell n{c.x + m.x, c.y + m.y};
        if (came.count(n)) continue;
        if (!(n == from) && (avoid.count(n) || map.IsWalkableAt(n.x * 32.f, n.y * 32.f) != 1)) continue;
        if (n.x < 0 || n.y < 0 || n.x >= map.width || n.y >= map.height) continue;
        came[n] = c;
        open.push(n);
      }
    }
    auto it = came.find(from);
    if (it == came.end() || it->second == from) return {};
    const Cell next = it->second;
    if (next.x > from.x) return "Right";
    if (next.x < from.x) return "Left";
    if (next.y > from.y) return "Down";
    return "Up";
  }

  // One step towards the target on the top field scene; false when the walk has arrived.
  bool WalkTowards(FieldScene* field, Cell target, const std::set<Cell>& avoid) {
    std::optional<Cell> head = Head();
    if (!head || !field->tileMap) return true;  // still moving: wait
    if (*head == target) return false;
    if (*head == stepFrom && frame - stepStarted > 20) ++stuck;
    std::string key = NextStep(*field->tileMap, *head, target, avoid);
    if (key.empty() || stuck > 3) {
      static const char* const kAny[4] = {"Up", "Right", "Down", "Left"};
      key = kAny[(frame / 7) % 4];
      stuck = 0;
    }
    if (!(*head == stepFrom)) stuck = 0;
    stepFrom = *head;
    stepStarted = frame;
    Tap(key, 5);
    return true;
  }

  void Finish(const std::string& why) {
    if (end.empty()) end = why;
  }

  void OnFrame(std::uint64_t f) {
    frame = f;
    if (Party() && !Party()->party.empty()) levelsSeen = Levels();
    if (!held.empty() && frame >= releaseAt) Release();
    const auto& stack = SceneManager::Instance()->Stack();
    const std::string top = stack.empty() ? std::string() : stack.front();
    if (top != lastTop) OnSceneChange(lastTop, top);
    lastTop = top;
    if (passive || !end.empty() || frame < nextAt || !held.empty()) return;
    if (top == "TITLE") {
      Tap("Z", 13);
    } else if (top == "TOWN") {
      OnTown(dynamic_cast<FieldScene*>(SceneManager::Instance()->Find(top)));
    } else if (top == "DUNGEON") {
      OnDungeon(dynamic_cast<FieldScene*>(SceneManager::Instance()->Find(top)));
    } else if (top == "BOSSINTRO") {
      OnDemonKingWorld(dynamic_cast<BossIntroScene*>(SceneManager::Instance()->Find(top)));
    } else if (!top.empty()) {
      // Every battle and the treasure after one: decide on whatever is asked.
      Tap("Z", 5);
    }
  }

  // The player declines the demon-king world: "やめる", the selection's last line.
  void OnDemonKingWorld(BossIntroScene* scene) {
    if (!scene) return;
    if (scene->State() == 2) return Tap(scene->cursorRow != 2 ? "Up" : "Z", 12);
    if (scene->State() == 10 || scene->State() == 21) return Tap("X", 12);
  }

  void OnSceneChange(const std::string& from, const std::string& to) {
    if (log) std::fprintf(stderr, "%llu: %s -> %s\n", static_cast<unsigned long long>(frame), from.c_str(), to.c_str());
    const bool battle = to.rfind("FIGHT", 0) == 0 || to == "MACHMODE" || to == "STARRUSH" || to == "STARRUSHUNIT";
    if (battle && from == "DUNGEON") {
      ++battles;
      deadBefore = DeadMembers();
      battleFloor = Counter("階");
      if (to != "FIGHT") ++specials[to];
    }
    if (to == "BOSSINTRO") ++specials[to];
    const bool fromBattle =
        from.rfind("FIGHT", 0) == 0 || from == "MACHMODE" || from == "STARRUSH" || from == "STARRUSHUNIT";
    if (fromBattle && to == "DUNGEON") {
      ++won;
      const int dead = DeadMembers();
      membersLost += dead - deadBefore;
      std::printf("battle %d floor %d %s won, lost %d, levels %s, HP %s\n", battles, battleFloor, from.c_str(),
                  dead - deadBefore, Levels().c_str(), Hp().c_str());
    }
    if (to == "GAMEOVER") {
      ++lost;
      std::printf("battle %d floor %d %s lost, levels %s\n", battles, battleFloor, from.c_str(), Levels().c_str());
      Finish("game over");
    }
    if (to == "DUNGEON" && from != "TOWN" && !fromBattle && from != "TREASURE") return;
  }

  // The town's doors (a step onto one enters its dungeon) and the event cell, which the
  // walks go round.
  static const std::set<Cell>& TownDoors() {
    static const std::set<Cell> doors = {{25, 4}, {28, 4}, {16, 4}, {13, 4}, {22, 5}, {47, 10}, {42, 10}};
    return doors;
  }

  void OnTown(FieldScene* town) {
    if (!town) return;
    const std::string window = TopWindow();
    if (goal == Goal::kCircle) goal = Goal::kHotel;  // back through the exit circle
    switch (goal) {
      case Goal::kDungeon:
        if (!window.empty()) return Tap("X", 10);
        WalkTowards(town, {25, 4}, {});
        return;
      case Goal::kHotel:
        return OnHotel(town, window);
      case Goal::kSave:
        return OnSave();
      default:
        if (!window.empty()) Tap("X", 10);
        return;
    }
  }

  void OnHotel(FieldScene* town, const std::string& window) {
    if (hotelStep == 0) {
      if (!window.empty()) return Tap("X", 10);
      if (WalkTowards(town, {10, 14}, TownDoors())) return;
      hotelStep = 1;
      return Tap("Up", 10);  // face the counter
    }
    if (hotelStep == 1) {
      hotelStep = 2;
      return Tap("Z", 30);  // the greeting
    }
    if (hotelStep == 2) {
      hotelStep = 3;
      return Tap("Z", 20);  // the rooms
    }
    if (hotelStep >= 3 && hotelStep < 6) {
      ++hotelStep;
      return Tap("Down", 4);  // to the free room
    }
    if (hotelStep == 6) {
      hotelStep = 7;
      return Tap("Z", 30);  // take it
    }
    if (hotelStep == 7) {
      if (window.empty()) {
        goal = Goal::kSave;
        return;
      }
      return Tap("Z", 30);  // the night, the morning and its greeting
    }
  }

  void OnSave() {
    switch (saveStep) {
      case 0:
        saveStep = 1;
        return Tap("Right", 12);  // a step along the road: nothing ahead
      case 1:
        saveStep = 2;
        return Tap("Z", 10);  // the main menu
      case 2:
        saveStep = 3;
        return Tap("Up", 10);  // its last entry, the save
      case 3:
        saveStep = 4;
        return Tap("Z", 60);  // the question
      case 4:
        saveStep = 5;
        return Tap("Z", 60);  // yes: saved
      default:
        goal = Goal::kDone;
        Finish("saved");
        return;
    }
  }

  void OnDungeon(FieldScene* dungeon) {
    if (!dungeon) return;
    deepest = std::max(deepest, Counter("階"));
    const std::string window = TopWindow();
    if (goal == Goal::kDungeon) goal = Goal::kStairs;
    // Without --home the stairs of the last floor end the walk; with it, its exit circle.
    if (Counter("階") > floors) return Finish("through floor " + std::to_string(floors));
    if (home && Counter("階") == floors && goal == Goal::kStairs) goal = Goal::kCircle;
    if (!window.empty()) {
      // The exit circle's question: yes only on the way home.
      return Tap(goal == Goal::kCircle ? "Z" : "X", 10);
    }
    std::optional<Cell> target;
    std::set<Cell> avoid;
    for (const auto& object : dungeon->mapObjects) {
      const Cell c{static_cast<int>(object->x), static_cast<int>(object->y)};
      const bool wanted = (goal == Goal::kStairs && object->kind == 1) || (goal == Goal::kCircle && object->kind == 5);
      if (wanted)
        target = c;
      else
        avoid.insert(c);
    }
    if (!target) return Finish("no way on");
    if (!WalkTowards(dungeon, *target, avoid)) Tap("Up", 5);  // on it: nothing more to walk
  }
};

Player* thePlayer = nullptr;

bool WriteKeys(const std::string& path, const std::vector<KeyEvent>& keys) {
  std::ofstream out(path);
  for (const KeyEvent& k : keys) out << k.frame << ' ' << k.key << ' ' << (k.down ? "down" : "up") << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: qarn-trial DATA_DIR SEED [--floors N] [--home] [--keys-out FILE] [--frames N] [--log] "
                 "[--render] [--replay KEYS]\n");
    return 2;
  }
  Player player;
  thePlayer = &player;
  std::string keysOut;
  std::vector<KeyEvent> replay;
  std::int64_t frames = 60000;
  bool render = false;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--floors" && i + 1 < argc)
      player.floors = std::atoi(argv[++i]);
    else if (a == "--home")
      player.home = true;
    else if (a == "--render")
      render = true;
    else if (a == "--log")
      player.log = true;
    else if (a == "--replay" && i + 1 < argc) {
      std::string error;
      if (!ReadKeyFile(argv[++i], &replay, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
      player.passive = true;
    } else if (a == "--keys-out" && i + 1 < argc)
      keysOut = argv[++i];
    else if (a == "--frames" && i + 1 < argc)
      frames = std::atoll(argv[++i]);
  }
  char saveDir[] = "/tmp/qarn-trial-XXXXXX";
  if (!mkdtemp(saveDir)) return 1;
  ShellOptions options;
  options.dataDir = argv[1];
  options.saveDir = saveDir;
  options.fixedStep = true;
  options.seed = std::atoll(argv[2]);
  options.frames = frames;
  options.keys = replay;
  std::uint64_t last = 0;
  std::uint64_t stopAt = 0;
  options.onFrame = [&player, &last, &stopAt, render](std::uint64_t frame, const platform::Window&) {
    last = frame;
    // The figures need no pictures: every scene skips the sprite render, which is most of a
    // frame's time without a graphics card. The game's course does not depend on it.
    SceneManager* manager = SceneManager::Instance();
    if (!render)
      for (const std::string& name : manager->Stack())
        if (Scene* scene = manager->Find(name)) scene->noRender = 1;
    player.OnFrame(frame);
    // Some frames after the end (the key file's last release is seen) every scene goes,
    // which ends the run.
    if (player.end.empty() || !player.held.empty()) return;
    if (!stopAt) stopAt = frame + 30;
    if (frame < stopAt || manager->Stack().empty()) return;
    if (Scene* top = manager->Find(manager->Stack().front())) {
      top->request.SetPopAll("", 0);
      manager->ProcessRequest();
    }
  };
  const int code = RunShell(options);
  if (!player.held.empty()) player.Release();
  if (player.end == "saved" && !std::ifstream(std::string(saveDir) + "/Quorvantis/qarn/save/qarn.sav"))
    player.end = "no save written";
  std::printf(
      "seed %s: %s after %llu frames; battles %d, won %d, lost %d, members lost %d, deepest floor %d, "
      "levels %s",
      argv[2], player.end.empty() ? "out of frames" : player.end.c_str(), static_cast<unsigned long long>(last),
      player.battles, player.won, player.lost, player.membersLost, player.deepest, player.levelsSeen.c_str());
  for (const auto& [scene, n] : player.specials) std::printf(", %s %d", scene.c_str(), n);
  std::printf("\n");
  if (!keysOut.empty() && !WriteKeys(keysOut, player.pressed)) return 1;
  return code;
}
