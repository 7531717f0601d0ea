// Town people walking by their move scripts on a fixture map: what they yield, when they are
// asked, the cells they hold frame by frame, the turns, and the scripts that are empty,
// missing, wrong or finished (no flood of lines, no crash).
#include <memory>
#include <string>
#include <vector>

#include "data/TownTable.h"
#include "field/TileMap.h"
#include "script/MapNpc.h"
#include "tests/script/MapFixtures.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::ScriptFixture;

// Walks town people by small Lua move scripts over an 8 by 5 map whose one wall is cell (3, 1).
// Person writes the script and builds the person, then Frames calls Update on everyone in order of
// creation. All people of a test share one map and one cell index, so they can block one another.
// The tests read back position, facing, queued directions and held cells, and use Lua globals to
// see how often a script was asked. Frame counts matter: the frame that asks the script only
// queues its answer, and walking starts on the next.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count separately:
  // "aa" is found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class MapNpcMoveTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    InstallMapNpcs();
    scripttest::DrawMap(&map_, {
                                   "........",
                                   "...#....",
                                   "........",
                                   "........",
                                   "........",
                               });
  }
  void TearDown() override {
    // The people go first, because destroying a person also drops its coroutine from the script
    // host; the base fixture is torn down only after that.
    people_.clear();
    SetMapCharacterMaker(nullptr);
    scripthandles::SetMapCharacterPlace(nullptr);
    ScriptFixture::TearDown();
  }
  // A person at cell (x, y) facing down, whose move script is "w.lua" with this body as the
  // function m (no file at all when the body is null).
  MapNpc* Person(int x, int y, const char* body, int frequency = 0, const std::string& file = "w.lua") {
    // Must be written before the person is built: the coroutine already exists when the
    // constructor returns. That is also why several people in one test can reuse w.lua with
    // different bodies.
    if (body) WriteScript(file, std::string("function m()\n") + body + "\nend\n");
    TownEntry element;
    element.elementName = "歩く人";
    // Given in cells, while the person's own x and y are pixels at 32 to a cell: cell 3 becomes
    // 96.
    element.SetString("x", std::to_string(x));
    element.SetString("y", std::to_string(y));
    element.SetString("z", "3");
    element.SetString("頻度", std::to_string(frequency));
    if (!file.empty()) element.SetString("移動スクリプト", file);
    element.SetString("移動ファンクション", "m");
    people_.push_back(std::make_unique<MapNpc>(element));
    // The pointer is only borrowed. It stays good while people_ grows, since the vector moves the
    // unique_ptrs and not the people, but not past a clear or pop_back.
    return people_.back().get();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      for (auto& p : people_) p->Update(&map_, index_);
  }
  // The cells (column, row) the person holds in the index.
  std::vector<std::pair<int, int>> Held(const MapNpc* npc) const {
    std::vector<std::pair<int, int>> out;
    // The key packs the row above the low byte that holds the column: 0x0402 is column 2, row 4.
    for (const auto& [key, who] : index_)
      if (who.character == npc) out.push_back({key & 0xFF, key >> 8});
    return out;
  }

  TileMap map_;
  CellIndex index_;
  std::vector<std::unique_ptr<MapNpc>> people_;
};

using Cells = std::vector<std::pair<int, int>>;

// The yielded codes are queued back to front, so 2, 2, 1 becomes 1, 2, 2: up one cell, then right
// two, from pixel (96, 96) to (160, 64).
TEST_F(MapNpcMoveTest, TheLastValueYieldedIsWalkedFirst) {
  // The endless bare yield keeps the coroutine alive without giving further directions; without it
  // the function would return and the script would be finished.
  MapNpc* npc = Person(3, 3, "coroutine.yield(2, 2, 1)\nwhile true do coroutine.yield() end");
  Frames(1);
  EXPECT_EQ(npc->directions, (std::deque<int>{1, 2, 2}));
  EXPECT_EQ(npc->x, 96);
  Frames(1);
  EXPECT_EQ(npc->y, 92) << "4 px a frame";
  EXPECT_EQ(npc->facing, 1);
  Frames(7);
  EXPECT_EQ(npc->y, 64) << "a cell in 8 frames";
  Frames(16);
  EXPECT_EQ(npc->x, 160);
  EXPECT_EQ(npc->y, 64);
  EXPECT_EQ(npc->facing, 2);
  EXPECT_TRUE(npc->directions.empty());
  // 25 is the sum of the updates so far, 1 + 1 + 7 + 16, and so includes the first frame, in which
  // the person stood still.
  EXPECT_FLOAT_EQ(npc->anim, 25 * 0.125f) << "the animation runs walking or not";
}

TEST_F(MapNpcMoveTest, WalkingRightHoldsBothCellsUntil24PixelsAlong) {
  MapNpc* npc = Person(2, 4, "coroutine.yield(2)\nwhile true do coroutine.yield() end");
  Frames(1);
  EXPECT_EQ(Held(npc), (Cells{{2, 4}})) << "standing: its own cell";
  for (int frame = 1; frame <= 8; ++frame) {
    Frames(1);
    SCOPED_TRACE("x " + std::to_string(npc->x));
    EXPECT_EQ(npc->x, 64 + 4 * frame);
    // 88 is 64 + 24. Frames 1 to 5 hold both cells, and from frame 6 the cell left behind is free
    // although the walk has 8 pixels to go.
    if (npc->x < 88) {
      EXPECT_EQ(Held(npc), (Cells{{2, 4}, {3, 4}}));
    } else {
      EXPECT_EQ(Held(npc), (Cells{{3, 4}}));
    }
  }
}

TEST_F(MapNpcMoveTest, TurnsWallsAndOccupiedCells) {
  // 7 is a turn down: it faces 3 and stands 8 frames before the script is asked again.
  MapNpc* turner = Person(0, 0, "n = 0\nwhile true do n = n + 1 coroutine.yield(7) end");
  MapNpc* blocked = Person(3, 2, "while true do coroutine.yield(1) end");  // the wall above
  // Wants to go left from (6, 3) into (5, 3). The person there is updated later in each frame, but
  // has its cell in the index by the end of the first one, before this one tries to move.
  MapNpc* crowded = Person(6, 3, "while true do coroutine.yield(4) end");  // into the next one
  MapNpc* standing = Person(5, 3, "while true do coroutine.yield() end");
  // People are built facing down, which is also where the turner ends, so a different start is
  // needed for its turn to show.
  for (MapNpc* p : {turner, blocked, crowded}) p->facing = 4;
  Frames(2);
  EXPECT_EQ(turner->facing, 3);
  // n is a Lua global raised just before each yield, so it counts how often the turner's script
  // was asked.
  EXPECT_EQ(CallHook("return n"), "1");
  Frames(8);
  EXPECT_EQ(CallHook("return n"), "2") << "asked again once the 8 frames of standing are over";
  Frames(30);
  EXPECT_EQ(turner->x, 0);
  EXPECT_EQ(turner->y, 0);
  EXPECT_EQ(blocked->facing, 1) << "turns to the wall";
  EXPECT_EQ(blocked->y, 64);
  EXPECT_EQ(Held(blocked), (Cells{{3, 2}}));
  EXPECT_EQ(crowded->facing, 4);
  EXPECT_EQ(crowded->x, 192) << "the cell ahead is held";
  EXPECT_EQ(Held(standing), (Cells{{5, 3}}));
  // The party's cell blocks as well.
  index_[static_cast<std::uint16_t>(2 << 8 | 4)] = CellOccupant::Of(&party_);
  // Walks up from (4, 3) into (4, 2), the cell entered above under the key 2 << 8 | 4 = 516.
  MapNpc* towardParty = Person(4, 3, "while true do coroutine.yield(1) end");
  Frames(20);
  EXPECT_EQ(towardParty->y, 96);
  EXPECT_EQ(towardParty->facing, 1);
}

TEST_F(MapNpcMoveTest, FrequencySetsTheIdleFramesBetweenAsks) {
  const char* counting = "while true do calls = (calls or 0) + 1 coroutine.yield() end";
  Person(0, 0, counting, 59);
  Frames(59);
  // calls is still nil before the first ask, and CallHook gives nil as an empty string. A
  // frequency of 59 means 59 idle frames pass unasked and the 60th asks.
  EXPECT_EQ(CallHook("return calls"), "");
  Frames(1);
  EXPECT_EQ(CallHook("return calls"), "1") << "the 60th idle frame";
  Frames(60);
  EXPECT_EQ(CallHook("return calls"), "2");
  // The old person must go before the count is reset, or its script would go on counting. The
  // reset itself is needed because the global outlives the person that set it.
  people_.clear();
  CallHook("calls = nil");
  Person(0, 0, counting, 0);
  Frames(10);
  EXPECT_EQ(CallHook("return calls"), "10") << "頻度 0 asks on every idle frame";
}

TEST_F(MapNpcMoveTest, AStarWalksThePathFromItsFirstStep) {
  // Round the wall at (3, 1) from (3, 2) to (3, 0): the person binds "this" and "userdata".
  MapNpc* npc = Person(3, 2, "coroutine.yield(Move.AStar(3, 0))\nwhile true do coroutine.yield() end");
  Frames(1);
  // One step aside, two up past the wall and one back make four.
  EXPECT_EQ(npc->directions.size(), 4u);
  Frames(4 * 8);
  EXPECT_EQ(npc->x, 96);
  EXPECT_EQ(npc->y, 0);
  EXPECT_EQ(CallHook("return this, userdata"), "") << "unbound after the entry";
}

TEST_F(MapNpcMoveTest, CodesOutsideOneToEightAreIgnored) {
  // 0 and 9 lie just outside the accepted range. 1e300 does not fit an int, so the range has to be
  // tested before the value is converted.
  MapNpc* npc = Person(4, 4, "while true do coroutine.yield(0, 9, 'a', -2, 1e300, {}) end");
  npc->facing = 2;
  Frames(50);
  EXPECT_TRUE(npc->directions.empty());
  EXPECT_TRUE(npc->steps.empty());
  EXPECT_EQ(npc->facing, 2);
  EXPECT_EQ(Held(npc), (Cells{{4, 4}})) << "still holds its cell";
}

TEST_F(MapNpcMoveTest, BrokenMoveScriptsSayItOnceAndTheyStand) {
  struct Case {
    const char* what;
    const char* body;  // null: no file
    std::string file;
    const char* line;       // printed exactly once; null: nothing printed
    bool coroutineAtFirst;  // a coroutine was made
  } cases[] = {
      {"no move script", nullptr, "", nullptr, false},
      {"a missing file", nullptr, "gone.lua", "gone.lua: not found", false},
      {"a function that returns", "coroutine.yield(2)", "w.lua", nullptr, true},
      {"a function that fails", "coroutine.yield() error('broken')", "w.lua", "broken", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    people_.clear();
    // Each case stands on (1, 3) again, so no entry of the destroyed person may stay behind.
    index_.clear();
    const std::size_t before = Host()->LiveCoroutines();
    MapNpc* npc = nullptr;
    // Building the person belongs inside the capture, since its script is already loaded there and
    // may print its line before the first frame.
    const std::string printed = testsupport::PrintedDiagnostics([&] {
      npc = Person(1, 3, c.body, 0, c.file);
      EXPECT_EQ(npc->MoveCoroutine() != nullptr, c.coroutineAtFirst);
      // With frequency 0, a person that reported its failure on every idle frame would print it
      // hundreds of times here.
      Frames(300);
    });
    if (c.line) {
      EXPECT_EQ(Count(printed, c.line), 1u) << printed;
    } else {
      EXPECT_EQ(printed, "");
    }
    EXPECT_EQ(npc->MoveCoroutine(), nullptr) << "not resumed again";
    EXPECT_EQ(Host()->LiveCoroutines(), before);
    // Only y is compared, because the script that yields 2 before it returns does walk one cell to
    // the right.
    EXPECT_EQ(npc->y, 96);
  }
  // The function's file is missing the function: also one line.
  WriteScript("x.lua", "function other() end\n");
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    people_.clear();
    TownEntry element;
    element.SetString("移動スクリプト", "x.lua");
    element.SetString("移動ファンクション", "m");
    people_.push_back(std::make_unique<MapNpc>(element));
    Frames(100);
  });
  EXPECT_EQ(Count(printed, "no function m"), 1u) << printed;
}

TEST_F(MapNpcMoveTest, TheCoroutineGoesWithThePerson) {
  const std::size_t before = Host()->LiveCoroutines();
  Person(0, 0, "while true do coroutine.yield(3) end");
  Person(1, 0, "while true do coroutine.yield(3) end");
  Frames(5);
  EXPECT_EQ(Host()->LiveCoroutines(), before + 2);
  // The count falls as soon as the owner is destroyed, even though this script is still in the
  // middle of its loop.
  people_.pop_back();
  EXPECT_EQ(Host()->LiveCoroutines(), before + 1);
  people_.clear();
  EXPECT_EQ(Host()->LiveCoroutines(), before);
}

}  // namespace
