/*
 * Feeds small XML texts to four lookup tables and checks what each one answers for present, absent
 * and repeated keys. Most cases go through LoadText, while the reload case goes through a file on
 * disk. The tables differ in how they treat a repeated element: RecordTable keeps the first,
 * LevelUpTable and the floors of TreasureTable keep the last, and DropTable appends. Misses also
 * differ, giving null, a caller's fallback, -1 or the first floor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DropTable.h"
#include "data/LevelUpTable.h"
#include "data/RecordTable.h"
#include "data/TreasureTable.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(RecordTable, FirstElementWinsAndGetIntOr) {
  RecordTable t;
  t.LoadText(
      "<ROOT><招き猫 速度=\"150\" 防御=\"2\"/><招き猫 速度=\"1\" 追加=\"x\"/><トラップ吹き出し x=\"112\"/></ROOT>",
      "s.xml");
  AttributeRecord* cat = t.Find("招き猫");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->attributes.at("速度"), "150");
  EXPECT_FALSE(cat->Has("追加")) << "only the first element's attributes";
  // The text says 防御 but the record is read by 防御力: loading renames this one attribute.
  EXPECT_EQ(cat->attributes.at("防御力"), "2");
  EXPECT_EQ(cat->tag, "招き猫");

  EXPECT_EQ(t.GetIntOr(5, "無い", "速度"), 5);
  EXPECT_EQ(t.Find("無い"), nullptr) << "nothing inserted";
  // The fallback 5 covers a missing record only. Here the record exists without y, so the answer
  // is 0, and the read itself stores "0" under y, as the next check sees.
  EXPECT_EQ(t.GetIntOr(5, "トラップ吹き出し", "y"), 0);
  EXPECT_EQ(t.Find("トラップ吹き出し")->attributes.at("y"), "0");
  EXPECT_EQ(t.GetIntOr(200, "招き猫", "速度"), 150);
}

TEST(RecordTable, ReloadReadsTheFileAgainAndOldRecordsStayReadable) {
  testsupport::ScratchFolder folder(true);
  folder.Write("setting.xml", "<ROOT><雷大 速度=\"1\"/><消える 表示=\"1\"/></ROOT>");
  RecordTable t;
  t.Load("setting.xml");
  // This pointer is held across the Reload below and read afterwards, so Reload must neither free
  // nor overwrite the records it replaces.
  AttributeRecord* old = t.Find("雷大");
  ASSERT_NE(old, nullptr);
  folder.Write("setting.xml", "<ROOT><雷大 速度=\"2\"/></ROOT>");
  t.Reload("setting.xml");
  ASSERT_NE(t.Find("雷大"), nullptr);
  EXPECT_EQ(t.Find("雷大")->attributes.at("速度"), "2");
  EXPECT_EQ(t.Find("消える"), nullptr);
  EXPECT_EQ(old->attributes.at("速度"), "1") << "a record taken before the reload is still alive";
  folder.Write("setting.xml", "<ROOT><雷大 速度=\"3\"/></ROOT>");
  t.Reload("setting.xml");
  EXPECT_EQ(t.GetIntOr(0, "雷大", "速度"), 3);
}

TEST(LevelUpTable, LastElementWinsAndShortLists) {
  LevelUpTable t;
  {
    testsupport::ScopedQuietDiagnostics quiet;
    t.LoadText("<ROOT><無職 EXP=\"10,20,30\"/><NPC EXP=\"5,6\"/><NPC EXP=\"7,8,9\"/><戦士/></ROOT>", "lv.xml");
  }
  EXPECT_EQ(t.levels.at("無職").size(), 3u);
  struct Case {
    const char* job;
    // Levels count from 1 and anything lower reads as 1, so 0 and -5 give 10. Level 3 takes the
    // third number, 30, and level 4 is past the list, giving -1. NPC level 1 gives 7, not 5,
    // because the second element replaced the first. A job without a list and an unknown job both
    // give -1.
    std::int32_t level, exp;
  } cases[] = {{"無職", 1, 10},   {"無職", 0, 10}, {"無職", -5, 10}, {"無職", 3, 30}, {"無職", 4, -1},
               {"無職", 100, -1}, {"NPC", 1, 7},   {"NPC", 3, 9},    {"戦士", 1, -1}, {"勇者", 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(t.GetRequiredExp(c.job, c.level), c.exp) << c.job << " " << c.level;
}

TEST(DropTable, SameNamesCollectInDocumentOrder) {
  // The first name picks the parent element whose children are read, the second the attribute
  // holding their comma-separated names. 外 sits under another parent and so must not join the
  // アークビー list.
  DropTable t("魔王", "アイテム");
  t.LoadText(
      "<ROOT><魔王><アークビー アイテム=\"剣,盾\"/><ダイガム/><アークビー アイテム=\"鎧\"/></魔王>"
      "<他><アークビー アイテム=\"外\"/></他></ROOT>",
      "drop.xml");
  ASSERT_NE(t.GetList("アークビー"), nullptr);
  EXPECT_EQ(*t.GetList("アークビー"), (std::vector<std::string>{"剣", "盾", "鎧"}));
  EXPECT_EQ(t.GetList("ダイガム"), nullptr) << "a child without the attribute adds nothing";
  EXPECT_EQ(t.GetList("無い"), nullptr);
}

// The draws index list[Next(size)], so an empty name or a key left without names would give
// nothing or read past the list: neither is kept, and such a key reads as absent.
TEST(DropTable, EmptyNamesAndKeysWithoutNamesAreNotKept) {
  struct Case {
    const char* children;
    std::vector<std::string> list;  // empty: GetList gives null
  } cases[] = {
      {"<k アイテム=\"\"/>", {}},
      {"<k アイテム=\",\"/>", {}},
      {"<k アイテム=\",,,\"/>", {}},
      {"<k アイテム=\",a\"/>", {"a"}},
      {"<k アイテム=\"a,\"/>", {"a"}},
      {"<k アイテム=\"a,,b\"/>", {"a", "b"}},
      {"<k アイテム=\"\"/><k アイテム=\"剣\"/>", {"剣"}},
      {"<k アイテム=\"剣\"/><k アイテム=\",\"/>", {"剣"}},
  };
  for (const Case& c : cases) {
    DropTable t("コンプリートボーナス", "アイテム");
    t.LoadText(std::string("<ROOT><コンプリートボーナス>") + c.children + "</コンプリートボーナス></ROOT>", "b.xml");
    const std::vector<std::string>* list = t.GetList("k");
    if (c.list.empty()) {
      EXPECT_EQ(list, nullptr) << c.children;
      // The count shows that the key itself was not stored, which a null from GetList alone would
      // not prove.
      EXPECT_EQ(t.EntryCount(), 0u) << c.children;
    } else {
      ASSERT_NE(list, nullptr) << c.children;
      EXPECT_EQ(*list, c.list) << c.children;
    }
  }
}

TEST(TreasureTable, FloorsKeysAndFallbacks) {
  TreasureTable t;
  {
    testsupport::ScopedQuietDiagnostics quiet;
    t.LoadText(
        "<ROOT><f1><黄 黄=\"薬草,おにぎり\"/><赤 赤=\"a\"/><赤 赤=\"b,c\"/><青 x=\"1\"/></f1><f2><青 "
        "青=\"剣\"/></f2></ROOT>",
        "t.xml");
  }
  ASSERT_EQ(t.floors.size(), 2u);
  // Floors are indexed from 0 in document order, so index 0 is the element f1.
  const TreasureFloorData* f1 = t.GetFloor(0);
  EXPECT_EQ(*f1->FindItems("黄"), (std::vector<std::string>{"薬草", "おにぎり"}));
  EXPECT_EQ(*f1->FindItems("赤"), (std::vector<std::string>{"b", "c"})) << "the last of a key wins";
  // A list is read from the attribute named like its element; 青 carries only x here, so it has no
  // list.
  EXPECT_EQ(f1->FindItems("青"), nullptr);
  EXPECT_EQ(*t.GetFloor(1)->FindItems("青"), (std::vector<std::string>{"剣"}));
  // An index outside the two floors, above or below, gives the very same first floor object.
  EXPECT_EQ(t.GetFloor(12), f1);
  EXPECT_EQ(t.GetFloor(-1), f1);

  // Even a table that loaded nothing hands out a floor, so callers can chain FindItems without
  // testing GetFloor for null.
  TreasureTable empty;
  ASSERT_NE(empty.GetFloor(0), nullptr);
  EXPECT_EQ(empty.GetFloor(5)->FindItems("赤"), nullptr);
}

}  // namespace
