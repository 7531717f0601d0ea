// The display modules against a fake manager, one table per module: the class, queue and start
// key of what each call queues, what it returns and changes, and wrong counts, nil, huge
// numbers and bad or stale handles (which do nothing).
#include <cmath>
#include <string>
#include <vector>

#include "app/actions/DoorActions.h"
#include "field/TileMap.h"
#include "script/ScriptDisplayActions.h"
#include "script/ScriptLua.h"
#include "tests/script/MapFixtures.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::Queued;
using scripttest::ScriptFixture;

// Runs script bodies as Lua talks and checks the actions they queue and the fields they change on
// maps, figures and pictures. Run builds a new ActionManager, starts the body and steps once;
// Summary turns the result into one text to compare. Globals such as h, p and m stay in the Lua
// host between calls, so CallHook can later act on what a body made. The Queued entries point at
// actions the current manager holds, so they must be used before the next Run replaces it.
constexpr const char* kGuid = "84218ad1-6219-493c-9978-a639a7a2ad08";

// Adds to the script fixture one NPC with kGuid, so that Character.CreateCharacter has somebody to
// find, and the helpers that run a body and describe its queues.
class ScriptDisplayTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    // The fixture makes the NPC with a plain new and frees it through DeleteAll in TearDown; the
    // npcs list must still hold it then.
    auto* npc = new Character();
    npc->SetString("guid", kGuid);
    npc->SetString("名前", "旅人");
    party_.npcs.push_back(npc);
  }
  void TearDown() override {
    // The manager goes first, so that no queued action outlives a character it may still refer to.
    manager_.reset();
    party_.DeleteAll(party_.npcs);
    ScriptFixture::TearDown();
  }
  // Runs the body as main() up to its first Script.Run on a fresh manager; what it queued.
  std::vector<Queued> Run(const std::string& body) {
    manager_ = std::make_unique<ActionManager>();
    // Read before the step and raised by 25 afterwards, because Step moves the clock by 25 ms
    // before the body runs. With the clock at 1000, the body runs at 1025 and an undelayed action
    // has the start key 1026.
    start_ = FrameClock::Instance()->gameTime;
    // The first Script.Run ends the body's step. The loop after it keeps the script from
    // returning, yielding at each turn, so its action stays in the idle queue for as long as the
    // test needs it.
    Start("function main()\n" + body + "\nScript.Run()\nwhile true do Script.Run() end\nend\n");
    Step();
    start_ += 25;
    std::vector<Queued> out;
    // The idle queue holds the running script's own action, which would otherwise appear in every
    // result.
    for (const Queued& q : Queues())
      if (q.queue != "idle") out.push_back(q);
    return out;
  }
  // Joins "queue:Class" entries with blanks in the order Queues gives them, which goes by queue
  // and not by call. A map made first and then moved therefore reads "main:MapScrollAction
  // parallel:MapViewAction".
  static std::string Summary(const std::vector<Queued>& queued) {
    std::string s;
    for (const Queued& q : queued) {
      if (!s.empty()) s += " ";
      s += q.queue + ":" + q.Class();
    }
    return s;
  }
  // A handle the scripts see as the global name.
  void SetHandle(const char* name, void* object) {
    // The handle is the bare address as light userdata: Lua neither owns nor frees the object, and
    // nothing is registered here. The test decides through scripthandles whether the address
    // counts as live.
    lua_State* L = Host()->State();
    lua_pushlightuserdata(L, object);
    lua_setglobal(L, name);
  }
  std::uint32_t start_ = 0;  // the clock the body ran at
};

// The first table runs whole bodies and looks at the queues. The second calls the setters as hooks
// on a map of the test's own, where the effect shows at once in its fields.
TEST_F(ScriptDisplayTest, MapFunctions) {
  const struct {
    const char* body;
    const char* summary;
  } cases[] = {
      {"h = Map.CreateMap('none.map', 400, 300, 7)", "parallel:MapViewAction"},
      {"h = Map.CreateMap('none.map')", "parallel:MapViewAction"},
      {"h = Map.CreateMap()", ""},
      {"h = Map.CreateMap('a', 1, 2, 3, 4)", ""},
      {"h = Map.CreateMap('../up.map')", "parallel:MapViewAction"},
      {"local m = Map.CreateMap('x') Map.Move(m, 10, 0, 500)", "main:MapScrollAction parallel:MapViewAction"},
      {"local m = Map.CreateMap('x') Map.Move(m)", "main:MapScrollAction parallel:MapViewAction"},
      {"local m = Map.CreateMap('x') Map.Move(m, 1, 2, 3, 4)", "parallel:MapViewAction"},
      {"Map.Move(nil, 1, 2, 3)", ""},
      {"Map.Move(1e300, 1, 2, 3)", ""},
      {"Map.Move(stale, 1, 2, 3)", ""},
  };
  // A map that was: a stale handle.
  {
    // The address is registered, handed to Lua and withdrawn, and the object dies at the closing
    // brace. Map.Move(stale, ...) must therefore be turned away by the handle lookup, without
    // reading through the pointer.
    TileMap gone;
    scripthandles::Register(&gone, ScriptHandleKind::kMap);
    SetHandle("stale", &gone);
    scripthandles::Unregister(&gone);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::vector<Queued> q;
    testsupport::ScopedQuietDiagnostics quiet;
    q = Run(c.body);
    EXPECT_EQ(Summary(q), c.summary);
    // Neither the view nor the scroll has a delay here, so both are due one millisecond after the
    // clock the body ran at.
    for (const Queued& one : q) EXPECT_EQ(one.action->startTime, start_ + 1);
    if (!q.empty() && q[0].Class() == "MapViewAction") {
      auto* view = static_cast<const MapViewAction*>(q[0].action);
      // The row that passes Map.Move too many arguments also comes through here, though it sets
      // only a local. It sees the h left by an earlier row, so the order of the rows matters.
      EXPECT_NE(CallHook("return tostring(h)"), "nil") << "a missing map is still a handle";
      if (std::string(c.body).find("400") != std::string::npos) {
        EXPECT_EQ(view->n, 7);
        EXPECT_EQ(CallHook("return tostring(h ~= nil)"), "true");
        EXPECT_EQ(view->GetMap()->width, 0) << "nothing to draw";
      }
    } else if (std::string(c.body).rfind("h =", 0) == 0) {
      // Only rows that assign h are asked, since the others would show an earlier row's value.
      EXPECT_EQ(CallHook("return tostring(h)"), "nil");
    }
  }
  // A script's scrolling: the refused name printed its line.
  const std::string printed = testsupport::PrintedDiagnostics([&] { Run("Map.CreateMap('../up.map')"); });
  EXPECT_NE(printed.find("refused"), std::string::npos) << printed;

  TileMap map;
  scripttest::DrawMap(&map, std::vector<std::string>(40, std::string(60, '.')));
  scripthandles::Register(&map, ScriptHandleKind::kMap);
  SetHandle("m", &map);
  // The tint is a signed int, so 'ff00ff00' reads back as 0xFF00FF00 - 2^32 = -16711936, and white
  // is -1. An omitted y becomes 0, as in Map.SetPos(m, 70).
  const struct {
    const char* call;
    float x, y;
    int tint, visible;
  } direct[] = {
      {"Map.SetPos(m, 100, 50)", 100, 50, -1, 1},
      {"Map.SetPos(m)", 0, 0, -1, 1},
      {"Map.SetPos(m, 100, 50, 9)", 100, 50, -1, 1},
      {"Map.SetPos(m, 1, 2, 3, 4)", 0, 0, -1, 1},
      {"Map.SetPos(m, 70)", 70, 0, -1, 1},
      {"Map.Color(m, 'ff00ff00')", 0, 0, -16711936, 1},
      {"Map.Color(m)", 0, 0, -1, 1},
      {"Map.Visible(m, 0)", 0, 0, -1, 0},
      {"Map.Visible(m)", 0, 0, -1, 1},
      {"Map.Visible(m, 0, 1)", 0, 0, -1, 1},
  };
  for (const auto& c : direct) {
    SCOPED_TRACE(c.call);
    // Each row starts from the same state, so a call that does nothing shows as 0, 0, -1, 1
    // whatever the row before it did.
    map.camera[0] = map.camera[1] = 0;
    map.tint = -1;
    map.visible = 1;
    CallHook(c.call);
    EXPECT_EQ(map.camera[0], c.x);
    EXPECT_EQ(map.camera[1], c.y);
    EXPECT_EQ(map.tint, c.tint);
    EXPECT_EQ(map.visible, c.visible);
  }
  scripthandles::Unregister(&map);
  // A value other than 0, so that a write of the default position through the withdrawn handle
  // would show.
  map.camera[0] = 5;
  CallHook("Map.SetPos(m)");
  EXPECT_EQ(map.camera[0], 5) << "a map no longer entered is not touched";
}

// One figure is kept for the calls that change it directly. After that each Run makes a new
// figure, since Run replaces the manager that held the old one.
TEST_F(ScriptDisplayTest, CharacterFunctions) {
  // The companion has joined: the party's copy is shown over the NPC list's.
  AddMember("旅", "仲間")->SetString("guid", kGuid);
  std::vector<Queued> q = Run(std::string("h = Character.CreateCharacter('") + kGuid + "', 10, 20, 3, 1, 2)");
  ASSERT_EQ(Summary(q), "parallel:CharacterViewAction");
  EXPECT_EQ(q[0].action->startTime, start_ + 1);
  const auto* view = static_cast<const CharacterViewAction*>(q[0].action);
  Character* figure = view->GetCharacter();
  ASSERT_NE(figure, nullptr);
  // The NPC with the same guid is named "旅人", so this name tells which of the two records was
  // taken.
  EXPECT_EQ(figure->GetString("名前"), "仲間");
  EXPECT_EQ(view->scale, 2);
  EXPECT_EQ(CallHook("return Character.GetPos(h)"), "10;20");  // the hook keeps two results
  EXPECT_EQ(CallHook("local x, y, d = Character.GetPos(h) return d"), "3");

  // Facing is 0 towards negative x, 1 towards negative y, 2 towards positive x and 3 towards
  // positive y. The x step decides only when it is the larger: 6 against 5 turns to 2, while 5
  // against 5 stays with y and gives 3. No step keeps the old facing, and so does false as the
  // last argument. SetPos keeps whatever coordinate it is not given.
  const struct {
    const char* call;
    float x, y, facing;
  } moves[] = {
      {"Character.AddPos(h, 0, -32)", 10, -12, 1},
      {"Character.AddPos(h, 5, 5)", 15, 25, 3},
      {"Character.AddPos(h, 6, 5)", 16, 25, 2},
      {"Character.AddPos(h, -6, 5)", 4, 25, 0},
      {"Character.AddPos(h, 0, 0)", 10, 20, 3},
      {"Character.AddPos(h, 0)", 10, 20, 3},
      {"Character.AddPos(h, 0, -32, 0, false)", 10, -12, 3},
      {"Character.AddPos(h)", 10, 20, 3},
      {"Character.AddPos(h, 1, 1, 1, true, 1)", 10, 20, 3},
      {"Character.SetPos(h, 7)", 7, 20, 3},
      {"Character.SetPos(h, 7, 8, 1)", 7, 8, 1},
      {"Character.SetPos(h)", 10, 20, 3},
      {"Character.AddPos(nil, 5, 5)", 10, 20, 3},
      {"Character.AddPos(1e300, 5, 5)", 10, 20, 3},
  };
  for (const auto& c : moves) {
    SCOPED_TRACE(c.call);
    figure->position = {10, 20, 3, 0};
    CallHook(c.call);
    EXPECT_EQ(figure->position.x, c.x);
    EXPECT_EQ(figure->position.y, c.y);
    EXPECT_EQ(figure->position.facing, c.facing);
  }
  CallHook("Character.Visible(h, 0) Character.Color(h, 'ff0000')");
  EXPECT_EQ(figure->visible, 0);
  // Six digits are read as the plain number, so the top byte stays 0 and is not filled up to FF.
  EXPECT_EQ(figure->tint, 0xFF0000u);
  // With the handle alone both calls go back to their defaults, visible and opaque white; the
  // values set just before make that a visible change.
  CallHook("Character.Visible(h) Character.Color(h)");
  EXPECT_EQ(figure->visible, 1);
  EXPECT_EQ(figure->tint, 0xFFFFFFFFu);

  // What goes on the queues, with the figure living in the same manager.
  const std::string make = std::string("local c = Character.CreateCharacter('") + kGuid + "') ";
  // Each body begins by making a figure, so a refused call shows as the view alone. A walk goes to
  // the main queue, a wander to the parallel one.
  const struct {
    const char* body;
    const char* summary;
  } queued[] = {
      {"Character.Move(c, 32, 0, 400)", "main:CharacterWalkAction parallel:CharacterViewAction"},
      {"Character.Move(c, 32, 0, -5)", "main:CharacterWalkAction parallel:CharacterViewAction"},
      {"Character.Move(c, 1, 2, 3, 4)", "parallel:CharacterViewAction"},
      {"Character.RandomMove(c, 1, 2, 500)", "parallel:CharacterViewAction parallel:CharacterWanderAction"},
      {"Character.RandomMove(c, 1, 2, 3, 4)", "parallel:CharacterViewAction"},
      {"Character.Move(nil, 1)", "parallel:CharacterViewAction"},
  };
  for (const auto& c : queued) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Summary(Run(make + c.body)), c.summary);
  }
  // The walk is at q[0] because the main queue is listed before the parallel one; in the Enable
  // bodies below the view is the only entry.
  q = Run(make + "Character.Move(c, 32, 0, -5)");
  EXPECT_EQ(static_cast<const CharacterWalkAction*>(q[0].action)->duration, 0) << "a negative time is none";
  q = Run(make + "Character.Enable(c, 0)");
  EXPECT_EQ(static_cast<const CharacterViewAction*>(q[0].action)->animate, 0);
  // Enabling after a 0 shows that nil really switches the animation back on and does not just
  // leave the starting value.
  q = Run(make + "Character.Enable(c, 0) Character.Enable(c, nil)");
  EXPECT_EQ(static_cast<const CharacterViewAction*>(q[0].action)->animate, 1);

  // No NPC with the guid: nil, and nothing queued.
  EXPECT_EQ(Summary(Run("h = Character.CreateCharacter('no-such-guid', 1, 2)")), "");
  EXPECT_EQ(CallHook("return tostring(h)"), "nil");
  EXPECT_EQ(Summary(Run("h = Character.CreateCharacter()")), "");
  // GetPos on nil has to give nils and not raise an error, since a failed hook returns an empty
  // text.
  EXPECT_EQ(CallHook("local x, y, d = Character.GetPos(h) return tostring(x) .. tostring(y) .. tostring(d)"),
            "nilnilnil");
}

// A figure or map made by a script in one manager and moved by a script in another: when the
// first manager goes (and its figure or map with it) the walk, wander or scroll ends instead of
// reading what was deleted.
TEST_F(ScriptDisplayTest, MovesEndWhenTheirFigureOrMapIsGone) {
  // The guid is the text of kGuid written out again, so the two must change together. The 5000 in
  // the Move rows far outlasts the few 25 ms steps taken, so those moves cannot end by themselves.
  const struct {
    const char* make;
    const char* move;
    const char* queue;  // where the move waits
  } cases[] = {
      {"Character.CreateCharacter('84218ad1-6219-493c-9978-a639a7a2ad08', 10, 20)", "Character.Move(h, 32, 0, 5000)",
       "main:CharacterWalkAction"},
      {"Character.CreateCharacter('84218ad1-6219-493c-9978-a639a7a2ad08', 10, 20)", "Character.RandomMove(h, 1, 2, 0)",
       "parallel:CharacterWanderAction"},
      {"Map.CreateMap('none.map', 400, 300, 7)", "Map.Move(h, 10, 0, 5000)", "main:MapScrollAction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move);
    testsupport::ScopedQuietDiagnostics quiet;
    // h is a global of the one Lua host, which is how the script on the other manager gets hold of
    // the target.
    Run(std::string("h = ") + c.make);
    ActionManager other;
    WriteScript("m.lua", std::string("function main()\n") + c.move + "\nwhile true do Script.Run() end\nend\n");
    other.idle.push_back(LoadScript(&other, "m.lua", "main"));
    // Updates only the second manager, so the first one and its view stand still until they are
    // deleted.
    const auto stepOther = [&] {
      FrameClock::Instance()->gameTime += 25;
      other.Update();
    };
    // Leaves out the idle queue, where the looping script stays after its move has ended.
    const auto moves = [&] {
      std::string s;
      for (const ActionManager::Queue* q : {&other.main, &other.parallel})
        for (const Action* a : *q) s += std::string(q == &other.main ? "main:" : "parallel:") + Queued{"", a}.Class();
      return s;
    };
    // The first step runs the script, which queues the move with a key just past the clock; the
    // second step is the first at which the move is due.
    stepOther();
    stepOther();
    ASSERT_EQ(moves(), c.queue) << "the move runs while its target lives";
    manager_.reset();  // the figure's or map's view goes, and its target with it
    stepOther();
    EXPECT_EQ(moves(), "") << "the move ended with its target";
    other.Clear();
  }
}

TEST_F(ScriptDisplayTest, GraphicFunctions) {
  // Numbers are taken modulo 2^32: -1 becomes 0xFFFFFFFF and 4294967296 + 255 becomes 0xFF, while
  // 1e300 gives 0. A text is not read as hex here, unlike in Graphic.Color, so 'ff' leaves the
  // colour white.
  const struct {
    const char* body;
    const char* summary;
    std::uint32_t colour;
  } creates[] = {
      {"h = Graphic.Create('p.png', 10, 20, 3)", "parallel:ScriptPictureAction", 0xFFFFFFFFu},
      {"h = Graphic.Create('p.png', 10, 20, 3, -1)", "parallel:ScriptPictureAction", 0xFFFFFFFFu},
      {"h = Graphic.Create('p.png', 10, 20, 3, 4294967295)", "parallel:ScriptPictureAction", 0xFFFFFFFFu},
      {"h = Graphic.Create('p.png', 10, 20, 3, 4294967296 + 255)", "parallel:ScriptPictureAction", 0xFFu},
      {"h = Graphic.Create('p.png', 10, 20, 3, 'ff')", "parallel:ScriptPictureAction", 0xFFFFFFFFu},
      {"h = Graphic.Create('p.png', 10, 20, 3, 1e300)", "parallel:ScriptPictureAction", 0},
      {"h = Graphic.Create()", "", 0},
      {"h = Graphic.Create('p.png', 1, 2, 3, 4, 5)", "", 0},
  };
  for (const auto& c : creates) {
    SCOPED_TRACE(c.body);
    const std::vector<Queued> q = Run(c.body);
    EXPECT_EQ(Summary(q), c.summary);
    if (q.empty()) {
      EXPECT_EQ(CallHook("return tostring(h)"), "nil");
      continue;
    }
    const auto* sprite = static_cast<const SpriteAction*>(q[0].action);
    EXPECT_EQ(sprite->startTime, start_ + 1);
    EXPECT_EQ(sprite->colour, c.colour);
    EXPECT_EQ(sprite->name, "p.png");
    EXPECT_EQ(sprite->position[3], 3) << "z is kept as the value";
    EXPECT_EQ(sprite->textureHeld, 1);
    EXPECT_EQ(CallHook("return Graphic.GetPos(h)"), "10;20");
  }

  // p is a global, where the figure above was a local, because hooks use it after the body has
  // run.
  const std::string make = "p = Graphic.Create('p.png', 50, 0) ";
  // A delay sends the step to the timed2 queue, with the delay as its key in place of 1: 200 gives
  // start_ + 200. The 1 after the delay in Graphic.Move clears blocking. Remove works at once, so
  // the picture is gone before the body's step ends.
  const struct {
    const char* body;
    const char* summary;
    std::uint32_t key;  // after the body's clock
    int blocking;
  } moves[] = {
      {"Graphic.Move(p, 10, 0, 500)", "main:ScriptPictureMoveAction parallel:ScriptPictureAction", 1, 1},
      {"Graphic.Move(p, 10, 0, 500, 200)", "parallel:ScriptPictureAction timed2:ScriptPictureMoveAction", 200, 1},
      {"Graphic.Move(p, 10, 0, 500, 200, 1)", "parallel:ScriptPictureAction timed2:ScriptPictureMoveAction", 200, 0},
      {"Graphic.Move(p)", "main:ScriptPictureMoveAction parallel:ScriptPictureAction", 1, 1},
      {"Graphic.Move(p, 1, 2, 3, 4, 5, 6)", "parallel:ScriptPictureAction", 0, 0},
      {"Graphic.LeapAlpha(p, 1000, 0)", "main:ScriptPictureFadeAction parallel:ScriptPictureAction", 1, 1},
      {"Graphic.LeapAlpha(p, 1000, 0, 300)", "parallel:ScriptPictureAction timed2:ScriptPictureFadeAction", 300, 1},
      {"Graphic.LeapAlpha(p, 1, 2, 3, 4)", "parallel:ScriptPictureAction", 0, 0},
      {"Graphic.Move(nil, 1)", "parallel:ScriptPictureAction", 0, 0},
      {"Graphic.Remove(p)", "", 0, 0},
      {"Graphic.Remove(p, 1)", "parallel:ScriptPictureAction", 0, 0},
  };
  for (const auto& c : moves) {
    SCOPED_TRACE(c.body);
    const std::vector<Queued> q = Run(make + c.body);
    EXPECT_EQ(Summary(q), c.summary);
    for (const Queued& one : q) {
      if (one.Class() == "ScriptPictureAction") continue;
      EXPECT_EQ(one.action->startTime, start_ + c.key);
      EXPECT_EQ(one.action->blocking, c.blocking);
    }
  }

  // The move goes from where the picture stands when it starts, not from where it was made.
  Run(make + "Graphic.Move(p, 10, 0, 500) Graphic.SetPos(p, 100, 0)");
  // Thirty steps are 750 ms, enough for the move of 500 to finish. SetPos ran before the move's
  // first update, so it ends at 100 + 10 = 110; counted from where the picture was made it would
  // be 60.
  Step(30);
  EXPECT_EQ(CallHook("return Graphic.GetPos(p)"), "110;0");
  // LeapAlpha(h, 1000, 0): half way after half a second; with the handle alone at once.
  std::vector<Queued> q = Run(make + "Graphic.LeapAlpha(p, 1000, 0)");
  // The picture is the last entry, as its parallel queue is listed after the fade's main queue.
  const auto* sprite = static_cast<const SpriteAction*>(q.back().action);
  // Twenty steps are 500 of the 1000 ms. One step changes alpha by 0.025, so the tolerance of 0.03
  // allows for one step more or less. The thirty steps after it pass the end.
  Step(20);
  EXPECT_NEAR(sprite->alpha, 0.5f, 0.03f);
  Step(30);
  EXPECT_EQ(sprite->alpha, 0);
  q = Run(make + "Graphic.Alpha(p, 0.5) Graphic.LeapAlpha(p)");
  sprite = static_cast<const SpriteAction*>(q.back().action);
  Step();
  EXPECT_EQ(sprite->alpha, 0) << "transparent at the first update";
  q = Run(make + "Graphic.Alpha(p, 0.25)");
  sprite = static_cast<const SpriteAction*>(q.back().action);
  // Alpha writes to the picture while the body runs, so no further step is needed before reading
  // it.
  EXPECT_EQ(sprite->alpha, 0.25f);
  CallHook("Graphic.Alpha(p)");
  EXPECT_EQ(sprite->alpha, 1);

  // The two setters treat surplus arguments differently: AddPos(p, 1, 2, 3) leaves the picture at
  // 50, 0, while SetPos(p, 1, 2, 3) sends it to 0, 0 just as SetPos(p) does. The start at x = 50
  // makes that difference visible.
  const struct {
    const char* call;
    float x, y;
    int visible;
    std::uint32_t colour;
  } direct[] = {
      {"Graphic.AddPos(p, 5, -5)", 55, -5, 1, 0xFFFFFFFFu},
      {"Graphic.AddPos(p, 5)", 55, 0, 1, 0xFFFFFFFFu},
      {"Graphic.AddPos(p)", 50, 0, 1, 0xFFFFFFFFu},
      {"Graphic.AddPos(p, 1, 2, 3)", 50, 0, 1, 0xFFFFFFFFu},
      {"Graphic.SetPos(p, 7, 8)", 7, 8, 1, 0xFFFFFFFFu},
      {"Graphic.SetPos(p, 7)", 7, 0, 1, 0xFFFFFFFFu},
      {"Graphic.SetPos(p)", 0, 0, 1, 0xFFFFFFFFu},
      {"Graphic.SetPos(p, 1, 2, 3)", 0, 0, 1, 0xFFFFFFFFu},
      {"Graphic.Visible(p, 0)", 50, 0, 0, 0xFFFFFFFFu},
      {"Graphic.Visible(p, 0, 1)", 50, 0, 1, 0xFFFFFFFFu},
      {"Graphic.Color(p, '80ff0000')", 50, 0, 1, 0x80FF0000u},
      {"Graphic.Color(p)", 50, 0, 1, 0xFFFFFFFFu},
  };
  q = Run(make);
  // Queued gives out const actions, but the loop has to write the picture back to its starting
  // state before each row.
  auto* picture = const_cast<SpriteAction*>(static_cast<const SpriteAction*>(q[0].action));
  for (const auto& c : direct) {
    SCOPED_TRACE(c.call);
    picture->position[0] = 50, picture->position[1] = 0;
    picture->visible = 1;
    picture->colour = 0xFFFFFFFFu;
    CallHook(c.call);
    EXPECT_EQ(picture->position[0], c.x);
    EXPECT_EQ(picture->position[1], c.y);
    EXPECT_EQ(picture->visible, c.visible);
    EXPECT_EQ(picture->colour, c.colour);
  }

  // Removed while it fades and moves: the handle goes stale and the steps end with it.
  q = Run(make + "Graphic.LeapAlpha(p, 1000, 0) Graphic.Move(p, 10, 0, 1000) Graphic.Remove(p)");
  EXPECT_EQ(Summary(q), "main:ScriptPictureFadeAction main:ScriptPictureMoveAction");
  // Three steps are 75 ms, far short of the 1000 both steps were given, so they end because the
  // picture is gone and not because their time is up.
  Step(3);
  EXPECT_EQ(Summary(Queues()), "idle:ScriptAction");
  // The same for steps still waiting in the timed queue when the picture goes.
  q = Run(make + "Graphic.Move(p, 10, 0, 100, 50) Graphic.LeapAlpha(p, 100, 0, 50) Graphic.Remove(p)");
  EXPECT_EQ(Summary(q), "timed2:ScriptPictureMoveAction timed2:ScriptPictureFadeAction");
  // Six steps take the clock past the delay of 50, so both waiting steps come due with no picture
  // left to act on.
  Step(6);
  EXPECT_EQ(Summary(Queues()), "idle:ScriptAction");
  EXPECT_EQ(CallHook("local x, y = Graphic.GetPos(p) return tostring(x) .. tostring(y)"), "nilnil");
}

TEST_F(ScriptDisplayTest, DoorFunctions) {
  // DoorAction carries 1 for open and 0 for close. A param of -1 means the row does not check it,
  // and the 0 of a row that queues nothing is never read.
  const struct {
    const char* body;
    const char* summary;
    int param;  // params[0] of the first action
  } cases[] = {
      {"Door.Open()", "main:DoorAction", 1},
      {"Door.Open(5)", "main:DoorAction", 1},
      {"Door.Close()", "main:DoorAction", 0},
      {"Door.Close(1, 2)", "", 0},
      {"Door.In()", "main:DoorPanelOpenAction", -1},
      {"Door.Out(3)", "main:DoorPanelCloseAction", -1},
      {"Door.In(1, 2)", "", 0},
      {"Door.Shake(0, 5, 1, 2)", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::vector<Queued> q = Run(c.body);
    EXPECT_EQ(Summary(q), c.summary);
    if (q.empty()) continue;
    EXPECT_EQ(q[0].action->startTime, start_ + 1);
    if (c.param >= 0) {
      EXPECT_EQ(q[0].action->params[0], c.param);
    }
  }
  // Shake with a delay of 500: four panel shakes of one second, all half a second later; the
  // amplitude keeps its fraction, only the delay is truncated.
  const std::vector<Queued> q = Run("Door.Shake(0, 6.5, 500.7)");
  // An ASSERT, because the loop below indexes four entries and casts each of them to the shake
  // class.
  ASSERT_EQ(Summary(q),
            "timed2:DoorRattleShakeAction timed2:DoorRattleShakeAction timed2:DoorRattleShakeAction "
            "timed2:DoorRattleShakeAction");
  for (int panel = 0; panel < 4; ++panel) {
    const auto* shake = static_cast<const DoorRattleShakeAction*>(q[panel].action);
    EXPECT_EQ(shake->startTime, start_ + 500);
    EXPECT_EQ(shake->panel, panel);
    EXPECT_EQ(shake->seconds, 1);
    EXPECT_FLOAT_EQ(shake->amplitude, 6.5f);
  }
  std::vector<std::string> sounds;
  // The observer holds a reference to the local list, so it has to be taken off again before the
  // test returns.
  SetSoundEffectObserver([&](const std::string& name) { sounds.push_back(name); });
  // Nineteen steps after the body the clock stands at start_ + 475, still before the key of start_
  // + 500; two more bring it to start_ + 525.
  Step(19);
  EXPECT_TRUE(sounds.empty()) << "not before the half second";
  Step(2);
  EXPECT_EQ(sounds.size(), 1u) << "the rattle once for the four panels";
  SetSoundEffectObserver(nullptr);
}

}  // namespace
