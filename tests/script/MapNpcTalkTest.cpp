// Talking to a town person: its event function runs as a talk (the idle queue, page by page)
// and sees the person and its map as live handles, which go with the people.
#include <memory>
#include <string>

#include "data/TownTable.h"
#include "field/TileMap.h"
#include "script/MapNpc.h"
#include "tests/script/ScriptTestSupport.h"

namespace {

using scripttest::ScriptFixture;

// Starts talks with single town people and follows them through the manager's queues: Talk puts
// the event function into the idle queue, and the pages it shows come up in the main queue. The
// script reaches its person and map through handles that are registered apart from the talk. A
// person's handle lives from construction to destruction, a map's only while some person was last
// updated on it.
class MapNpcTalkTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    InstallMapNpcs();
  }
  void TearDown() override {
    SetMapCharacterMaker(nullptr);
    scripthandles::SetMapCharacterPlace(nullptr);
    ScriptFixture::TearDown();
  }
  // Hands ownership to the test, which can then end the person's life, and with it the handle, at
  // a chosen point. Empty names leave their keys unset, as for a person with no event.
  static std::unique_ptr<MapNpc> Person(const std::string& script, const std::string& function) {
    TownEntry element;
    element.elementName = "案内人";
    element.SetString("x", "3");
    element.SetString("y", "2");
    element.SetString("z", "3");
    if (!script.empty()) element.SetString("イベントスクリプト", script);
    if (!function.empty()) element.SetString("イベントファンクション", function);
    return std::make_unique<MapNpc>(element);
  }
  TileMap map_;
};

TEST_F(MapNpcTalkTest, TheEventFunctionRunsAsATalkWithThePersonAndItsMap) {
  // select('#', ...) counts the values Move.Random returns, so moved shows whether the call gave a
  // direction. Each Script.Run holds the function until the page before it has been read.
  WriteScript("t.lua",
              "function greet()\n"
              "  moved = select('#', Move.Random())\n"
              "  Msg.Message(\"一\") Script.Run()\n"
              "  Msg.Message(\"二\") Script.Run()\n"
              "end\n");
  auto npc = Person("t.lua", "greet");
  ASSERT_TRUE(npc->Talk(*manager_, &map_));
  ASSERT_EQ(manager_->idle.size(), 1u) << "the idle queue";
  EXPECT_TRUE(manager_->main.empty());
  EXPECT_TRUE(manager_->ordered.empty());
  Step();
  ASSERT_EQ(manager_->main.size(), 1u);
  EXPECT_EQ(PageText(manager_->main.front()), "一") << "the second page waits for the first";
  EXPECT_EQ(CallHook("return moved"), "1") << "the person and its map resolve as handles";
  float x = 0, y = 0;
  // The place is in pixels: cell (3, 2) at 32 pixels a cell is (96, 64). It is known without an
  // Update.
  EXPECT_TRUE(scripthandles::PlaceOfMapCharacter(npc.get(), &x, &y));
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 64);
  // The page needs time to be shown in full before a key can turn it.
  Step(60);
  PressDecide();
  Step(2);
  ASSERT_EQ(manager_->main.size(), 1u);
  EXPECT_EQ(PageText(manager_->main.front()), "二");
}

TEST_F(MapNpcTalkTest, APersonWithoutAnEventScriptSaysNothing) {
  auto npc = Person("", "");
  EXPECT_FALSE(npc->Talk(*manager_, &map_));
  EXPECT_TRUE(Queues().empty());
  // A file that is missing is still a talk: it ends at once, with a diagnostic.
  auto lost = Person("nobody.lua", "main");
  const std::string printed = testsupport::PrintedDiagnostics([&] {
    // Talk reports only that a script is named, not that it can be loaded, so it returns true here
    // and the failure shows up as printed text.
    EXPECT_TRUE(lost->Talk(*manager_, &map_));
    Step();
  });
  EXPECT_NE(printed.find("nobody.lua: not found"), std::string::npos) << printed;
  EXPECT_TRUE(Queues().empty());
}

TEST_F(MapNpcTalkTest, HandlesLiveAsLongAsThePeople) {
  // This test writes no t.lua: a person's handle does not depend on its event script.
  auto first = Person("t.lua", "main");
  auto second = Person("t.lua", "main");
  // Kept as a bare address, to ask about the person after it has been destroyed.
  const void* a = first.get();
  EXPECT_TRUE(scripthandles::IsLive(a, ScriptHandleKind::kMapCharacter));
  EXPECT_FALSE(scripthandles::IsLive(&map_, ScriptHandleKind::kMap)) << "no one stands on it yet";
  CellIndex index;
  first->Update(&map_, index);
  second->Update(&map_, index);
  EXPECT_TRUE(scripthandles::IsLive(&map_, ScriptHandleKind::kMap));
  first.reset();
  EXPECT_FALSE(scripthandles::IsLive(a, ScriptHandleKind::kMapCharacter));
  float x = 0, y = 0;
  EXPECT_FALSE(scripthandles::PlaceOfMapCharacter(a, &x, &y)) << "a person that is gone has no place";
  EXPECT_TRUE(scripthandles::IsLive(&map_, ScriptHandleKind::kMap)) << "the other still stands on it";
  TileMap other;
  // Updating on another map moves the person's hold there. The first map object still exists, but
  // its handle ends with its last person.
  second->Update(&other, index);
  EXPECT_FALSE(scripthandles::IsLive(&map_, ScriptHandleKind::kMap)) << "nobody left on the first map";
  EXPECT_TRUE(scripthandles::IsLive(&other, ScriptHandleKind::kMap));
  second.reset();
  EXPECT_FALSE(scripthandles::IsLive(&other, ScriptHandleKind::kMap));
}

}  // namespace
