// Every loader on a good file, on the same file cut off in the middle, and on a name that
// no archive or folder holds: the last two leave the table empty without crashing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Archive.h"
#include "data/DropTable.h"
#include "data/DungeonTable.h"
#include "data/ItemTable.h"
#include "data/LevelUpTable.h"
#include "data/MonsterTable.h"
#include "data/NameLists.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "data/TownTable.h"
#include "data/TreasureTable.h"
#include "tests/support/TestSupport.h"

namespace {

// A table type under test, with a document that it reads as exactly two entries.
struct Loader {
  const char* what;
  // A factory instead of an object, so that each check can start from a table nothing was loaded
  // into.
  std::function<std::unique_ptr<XmlDataFile>()> make;
  std::string text;
};

// What counts as an entry differs by loader: child elements for most, but the two attributes of
// No118 for the attribute keyed list. Each text must come to two, since the tests compare all
// loaders with that one number.
std::vector<Loader> Loaders() {
  return {
      {"env", [] { return std::make_unique<EnvTable>(); },
       "<ROOT><環境><特技 ファイル名=\"s.xml\"/><アイテム ファイル名=\"i.xml\"/></環境></ROOT>"},
      {"keyed", [] { return std::make_unique<KeyedList>("効果音", "ファイル名"); },
       "<ROOT><効果音><決定 ファイル名=\"d.wav\"/><不可 ファイル名=\"n.wav\"/></効果音></ROOT>"},
      {"attribute keyed", [] { return std::make_unique<AttributeKeyedList>("メッセージ"); },
       "<ROOT><メッセージ><No118 encounter=\"a\" defeat=\"b\"/></メッセージ></ROOT>"},
      {"messages", [] { return std::make_unique<MessageTable>(); },
       "<ROOT><説明 名称=\"a\" メッセージ=\"x\"/><説明 名称=\"b\" メッセージ=\"y\"/></ROOT>"},
      {"items", [] { return std::make_unique<ItemTable>(); },
       "<ROOT><アイテム 名前=\"薬草\" カテゴリ=\"雑貨\"/><アイテム 名前=\"剣\" カテゴリ=\"武器\"/></ROOT>"},
      {"skills", [] { return std::make_unique<SkillTable>(); },
       "<ROOT><特技 名前=\"a\"/><特技 名前=\"b\" ダメージ=\"1,2\"/></ROOT>"},
      {"monsters", [] { return std::make_unique<MonsterTable>(); },
       "<ROOT><m ID=\"1\" HP=\"3\"/><m ID=\"2\" HP=\"4\"/></ROOT>"},
      {"dungeon", [] { return std::make_unique<DungeonTable>(); },
       "<ROOT><_1><ファイル名 mapfile=\"a.map\"/></_1><_2><ファイル名 mapfile=\"b.map\"/></_2></ROOT>"},
      {"town", [] { return std::make_unique<TownTable>(); },
       "<ROOT><町 ファイル名=\"t.map\"><人><a x=\"1\" y=\"1\"/></人></町><村/></ROOT>"},
      {"records", [] { return std::make_unique<RecordTable>(); }, "<ROOT><雷大 速度=\"1\"/><戦闘A 速度=\"2\"/></ROOT>"},
      {"stone items", [] { return std::make_unique<StoneItemTable>(); }, "<ROOT><A A=\"剣\"/><B A=\"盾\"/></ROOT>"},
      {"level-up", [] { return std::make_unique<LevelUpTable>(); }, "<ROOT><無職 EXP=\"1,2\"/><NPC EXP=\"3\"/></ROOT>"},
      {"drops", [] { return std::make_unique<DropTable>("魔王", "アイテム"); },
       "<ROOT><魔王><アークビー アイテム=\"a\"/><ダイガム アイテム=\"b\"/></魔王></ROOT>"},
      {"treasure", [] { return std::make_unique<TreasureTable>(); },
       "<ROOT><f><赤 赤=\"a\"/></f><f><青 青=\"b\"/></f></ROOT>"},
  };
}

TEST(DamagedFiles, EveryLoaderLeavesItsTableEmpty) {
  testsupport::ScratchFolder folder(true);
  // The archive instance is shared by the whole process. Dropping it here and again at the end
  // keeps anything already opened from carrying over between tests.
  Archive::DestroyInstance();
  testsupport::ScopedQuietDiagnostics quiet;
  for (const Loader& l : Loaders()) {
    auto good = l.make();
    good->LoadText(l.text, "good.xml");
    EXPECT_EQ(good->EntryCount(), 2u) << l.what;

    // The cuts fall in the middle, just before the final bracket, and after the very first
    // character. The second is the strictest: both entries are complete by then, yet the table
    // must still end up empty.
    for (std::size_t cut : {l.text.size() / 2, l.text.size() - 1, std::size_t{1}}) {
      auto damaged = l.make();
      // The view is not ended by a null character; the rest of the good text follows it in memory.
      // A loader that ignored the length would read on and succeed.
      EXPECT_EQ(damaged->LoadText(std::string_view(l.text).substr(0, cut), "cut.xml"), 0);
      EXPECT_EQ(damaged->EntryCount(), 0u) << l.what << " cut at " << cut;
    }
    auto missing = l.make();
    EXPECT_EQ(missing->Load("どこにも無い.xml"), 0);
    EXPECT_EQ(missing->EntryCount(), 0u) << l.what;

    // Taking three characters off leaves the closing tag as "</RO", so the failure now comes
    // through the file path instead of LoadText.
    folder.Write("file.xml", l.text.substr(0, l.text.size() - 3));
    auto onDisk = l.make();
    onDisk->Load("file.xml");
    EXPECT_EQ(onDisk->EntryCount(), 0u) << l.what;
    folder.Write("file.xml", l.text);
    // The same object is used again on purpose. A count of exactly 2 also shows that no entries of
    // the failed attempt were kept.
    onDisk->Load("file.xml");
    EXPECT_EQ(onDisk->EntryCount(), 2u) << l.what << ": a failed load leaves the object usable";
  }
  Archive::DestroyInstance();
}

TEST(DamagedFiles, BinaryGarbageDoesNotCrash) {
  std::string garbage;
  // 7919 is odd, so each run of 256 steps yields every byte value once, zero included. The
  // sequence is the same on each run, which makes a failure repeatable.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
  // The opening tags take the parser into an attribute list before it meets the first bad byte,
  // which is a zero.
  garbage.insert(0, "<ROOT><a ");
  testsupport::ScopedQuietDiagnostics quiet;
  for (const Loader& l : Loaders()) {
    auto t = l.make();
    t->LoadText(garbage, "garbage.xml");
    EXPECT_EQ(t->EntryCount(), 0u) << l.what;
  }
}

}  // namespace
