// The town data on the map: doors, pictures and people by their conditions, and the two kinds
// of condition text.
#include "data/GameData.h"
#include "tests/field/FieldFixture.h"

namespace {

using fieldtest::FieldFixture;
using fieldtest::StandingPerson;

// Makes standing people and remembers whom.
class RecordingMaker : public MapCharacterMaker {
 public:
  // Puts the person at the element's own x and y and notes the name, so a test can tell who passed
  // their condition without looking into the map.
  std::unique_ptr<MapCharacter> Make(TownEntry& element) override {
    made.push_back(element.elementName);
    return std::make_unique<StandingPerson>(element.elementName, element.GetInt("x"), element.GetInt("y"));
  }
  // Names pile up over repeated PopulateArea calls, so a test that populates more than once clears
  // the list in between.
  std::vector<std::string> made;
};

class FieldAreaTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    // Setting a maker replaces the current one for code outside this fixture too, so the old
    // pointer is kept for TearDown.
    previous_ = CurrentMapCharacterMaker();
    SetMapCharacterMaker(&maker_);
  }
  void TearDown() override {
    // maker_ dies with the test object; putting the old maker back first keeps a pointer to it
    // from outliving it.
    SetMapCharacterMaker(previous_);
    FieldFixture::TearDown();
  }
  RecordingMaker maker_;
  MapCharacterMaker* previous_ = nullptr;
};

// The pieces between commas must all hold, and a leading "!" turns one round. With only flag 001
// set, "event001,event002" fails on its second piece, while the empty text has nothing to fail and
// holds.
TEST_F(FieldAreaTest, EventFlagConditions) {
  party_.AddEventFlag("001");
  struct Case {
    const char* text;
    int holds;
  } cases[] = {
      {"event001", 1},      {"event002", 0}, {"event001,!event002", 1}, {"!event001", 0},
      {"event001,memo", 1},  // a piece without "event" is ignored
      {"memo", 1},          {"", 1},         {"event001,event002", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(field.EventFlagsHold(c.text), c.holds) << c.text;
  party_.AddEventFlag("002");
  EXPECT_EQ(field.EventFlagsHold("event001,!event002"), 0);
}

// The number may stand before or after the operator word, and a text without a word gives 0 even
// when the numbers match, as 3 against "3" shows. A word without a number compares with 0, so 0
// passes "以上". In the last case the literal is split before the 5 because a hex escape would
// otherwise take that digit in.
TEST_F(FieldAreaTest, ComparisonTexts) {
  struct Case {
    std::int32_t value;
    const char* text;
    int result;
  } cases[] = {
      {3, "3以上", 1},
      {3, "以上3", 1},
      {2, "以上3", 0},
      {5, "5より小さい", 0},
      {4, "より小さい5", 1},
      {3, "3未満", 0},
      {2, "3未満", 1},
      {3, "3以下", 1},
      {4, "3より大きい", 1},
      {3, "3より大きい", 0},
      {3, "イコール3", 1},
      {3, "3以外", 0},
      {4, "3以外", 1},
      {3, "3", 0},
      {0, "以上", 1},
      {3, "以上3以上", 1},
      {2, "3未満以上", 1},  // the word first in the list is the operator: 2 < 3
      // The bytes of "未満" straddling two characters are no word: no operator at all.
      {1,
       "\x88\x96\xA2\x96\x9E"
       "5",
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldScene::CompareCondition(c.value, c.text), c.result) << c.text;
}

// A door's condition works the other way round from the others': the door stands while event001 is
// missing and vanishes once it is set, whereas the sign appears with the flag. The tavern has no
// picture and adds no object, and the weapon shop's picture is expected in neither state.
TEST_F(FieldAreaTest, DoorsOpenAndShutWithTheirConditionAndOtherElementsFollowTheirs) {
  UseArea(
      "<パッシブ><扉 x=\"6\" y=\"5\" d=\"0\" 条件=\"event001\" 画像=\"door.png\"/>"
      "<看板 x=\"2\" y=\"2\" d=\"0\" 条件=\"event001\" 画像=\"sign.png\"/>"
      "<旗 x=\"2\" y=\"3\" d=\"0\" 条件=\"!event001\" 画像=\"flag.png\"/>"
      "<ダンジョン x=\"8\" y=\"8\" d=\"0\" 面=\"1\" 画像=\"入口.png\"/></パッシブ>"
      "<アクティブ><ホテル x=\"4\" y=\"6\" d=\"1\" 画像=\"inn.png\"/><酒場 x=\"5\" y=\"6\" d=\"1\"/>"
      "<武器屋 x=\"6\" y=\"6\" d=\"1\" 画像=\"shop.png\" 条件=\"event001\"/></アクティブ>");
  // Sorted, so the comparisons don't depend on the order in which the objects were made. The ASCII
  // names come before the one that starts with a multibyte character.
  auto images = [&] {
    std::vector<std::string> out;
    for (const auto& o : field.mapObjects) out.push_back(o->image);
    std::sort(out.begin(), out.end());
    return out;
  };
  field.PopulateArea();
  // The packed cell has the row in the high half and the column in the low half, so this is column
  // 6, row 5. CellKey takes the column first.
  EXPECT_EQ(field.tileMap->IsWalkableCell(5 << 16 | 6), 0) << "the shut door blocks";
  EXPECT_EQ(images(), (std::vector<std::string>{"door.png", "flag.png", "inn.png", "入口.png"}));
  EXPECT_EQ(field.objectIndex.count(FieldScene::CellKey(6, 5)), 1u);

  party_.AddEventFlag("001");
  field.PopulateArea();
  EXPECT_EQ(field.tileMap->IsWalkableCell(5 << 16 | 6), 1) << "the open door is gone";
  EXPECT_EQ(images(), (std::vector<std::string>{"inn.png", "sign.png", "入口.png"}));
  EXPECT_EQ(field.objectIndex.count(FieldScene::CellKey(6, 5)), 0u);

  // Going back to no flags proves that the cell is blocked anew on each populate and not only on
  // the first.
  party_.eventFlags.clear();
  field.PopulateArea();
  EXPECT_EQ(field.tileMap->IsWalkableCell(5 << 16 | 6), 0) << "shut again";
  // The elements stand on different cells, so equal sizes mean that no entry from an earlier
  // populate was left in the index.
  EXPECT_EQ(field.objectIndex.size(), field.mapObjects.size());
}

// The first non-empty piece names a game data variable and a later piece compares its value.
// Without a comparison the variable only has to exist, so the traveller appears even at "0", while
// the gatekeeper needs 1 or more. A condition of nothing but a comma names no variable, and that
// person appears in no case.
TEST_F(FieldAreaTest, PeopleAppearByTheGameDataTheirConditionNames) {
  UseArea(
      "<人><村人 x=\"2\" y=\"2\" z=\"3\"/>"
      "<門番 x=\"3\" y=\"2\" z=\"3\" 条件=\"クリア回数,1以上\"/>"
      "<旅人 x=\"4\" y=\"2\" z=\"3\" 条件=\",,クリア回数,,\"/>"
      "<名無し x=\"5\" y=\"2\" z=\"3\" 条件=\",\"/></人>");
  GameData& data = *gs->gameData;
  // The variable has to be absent here, which is a different case from the value "0" below.
  data.attributes.erase("クリア回数");
  field.PopulateArea();
  EXPECT_EQ(maker_.made, std::vector<std::string>{"村人"}) << "a missing variable keeps both away";
  EXPECT_FALSE(data.Has("クリア回数")) << "looking does not create it";

  struct Case {
    const char* value;
    std::vector<std::string> made;
  } cases[] = {
      {"0", {"村人", "旅人"}},
      {"2", {"村人", "門番", "旅人"}},
  };
  for (const Case& c : cases) {
    data.SetString("クリア回数", c.value);
    maker_.made.clear();
    field.PopulateArea();
    // Both lists are sorted the same way, so the order of creation doesn't matter.
    std::sort(maker_.made.begin(), maker_.made.end());
    std::vector<std::string> expected = c.made;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(maker_.made, expected) << c.value;
    // The people of the previous populate must be gone, or the count would grow with each case.
    EXPECT_EQ(field.mapCharacters.size(), expected.size());
  }
}

}  // namespace
