/*
 * Saves a filled game state, loads it again and compares the two, then feeds the loader damaged,
 * foreign and partial data to see what stays untouched. The way out runs from PartyManager and the
 * game data into an XML document, through the LZSS codec and into a file with a 332-byte header;
 * loading runs the same way back. The game system, the archive, the counter service and the
 * application data folder are global, so the fixture resets them around each test. Round trips
 * compare against the manager that was saved, which is swapped out and kept alive while a new one
 * is loaded. The last tests check that what is saved uses only attribute keys the game knows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/Archive.h"
#include "app/LzssCodec.h"
#include "app/RandomGenerator.h"
#include "data/AttributeKeys.h"
#include "data/CharacterServices.h"
#include "data/GameData.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadAll;
using testsupport::ScratchFolder;
using testsupport::WriteAll;

// Reads a little-endian number by starting at its highest byte: 2C 01 00 00 gives 300. The cast
// keeps bytes above 0x7F from being sign-extended into the upper bits. The caller must make sure
// that four bytes exist at the offset.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return v;
}

// Keeps document order and duplicates, so a comparison also checks the order in which sections are
// written.
std::vector<std::string> ChildNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (pugi::xml_node c : node.children()) names.emplace_back(c.name());
  return names;
}

std::vector<std::string> AttributeNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
  return names;
}

// Fills in a few basic keys and leaves the character in the list, which holds the raw pointer. The
// links are not set, so a party built this way needs RelinkParty afterwards.
Character* AddCharacter(PartyManager::CharacterList& list, const std::string& family, const std::string& given) {
  auto* c = new Character();
  c->SetString(attr::kFamilyName, family);
  c->SetString(attr::kName, given);
  c->SetInt(attr::kLevel, 12);
  c->SetInt(attr::kBonusExp, 7);
  c->SetString(attr::kStatus, status_text::kNormal);
  list.push_back(c);
  return c;
}

InventoryItem* AddItem(Character* c, const std::string& itemName, int uses) {
  auto* item = new InventoryItem();
  item->Initialize(itemName, 1);
  // Set after Initialize so that the given number is the one that stands.
  item->SetInt(attr::kUses, uses);
  c->AddItem(item);
  return item;
}

// A manager holding something of every kind the save file keeps (and some it does not).
void FillManager(PartyManager& pm) {
  Character* hero = AddCharacter(pm.party, "佐藤", "太郎");
  hero->SetString("防御", "12");  // an old key: read as 防御力, which the equipment totals then set
  // These characters have to be escaped in an XML attribute, so they test the writer and the
  // parser together.
  hero->SetString("メモ", "<&\"'>");
  // An empty value must come back as a key with empty text and not as a missing key.
  hero->SetString("空欄", "");
  AddItem(hero, "薬草", 2);
  InventoryItem* sword = AddItem(hero, "鋼の剣", 0);
  // Equipment is stored as the guid of an item in the inventory, so the reference survives a
  // reload only if the item keeps its guid.
  hero->SetString("武器", sword->GetString("guid"));
  // Six commands, one more than the file keeps; the last must be missing after loading.
  hero->battleCommands = {"特技", "通常攻撃", "逃走", "防御", "魔法", "六番目"};
  Character* second = AddCharacter(pm.party, "鈴木", "花子");
  second->SetString("状態", "死");
  AddCharacter(pm.reserve, "高橋", "健太");
  AddCharacter(pm.npcs, "早瀬", "光");
  Character* stone = AddCharacter(pm.stones, "田中", "次郎");
  for (int i = 0; i < 15; ++i) AddItem(stone, "石" + std::to_string(i), i);
  AddCharacter(pm.departed, "去", "人");
  pm.RelinkParty();

  pm.SetCounterText("面", "3");
  pm.SetCounter("LIM", 30);
  pm.SetCounter("所持金", -1200);
  pm.GetCounter("RT");  // only read: kept with the empty text
  pm.AddShopStock("薬草", -1);
  pm.AddShopStock("剣", 4);
  pm.demonKings = {"アークビー", "ダイガム"};
  pm.AddDefeatedBoss("B");
  // A is defeated last although it sorts first. The set is saved, while the memory of which boss
  // came last is not.
  pm.AddDefeatedBoss("A");
  pm.AddEventFlag("宿屋");
  pm.AddEventFlag("城");
  // A value other than zero, so that tests can tell an untouched counter from one that was reset.
  pm.stepCounter = 77;
}

// Turns the written attributes into what reading should give and compares the two maps. The
// differences allowed are the renamed defence key, the NPC mark and extra keys that are empty.
void ExpectSameCharacter(const Character& written, const Character& read, bool npc) {
  std::map<std::string, std::string> expected = written.attributes;
  if (auto it = expected.find("防御"); it != expected.end()) {
    // An existing 防御力 wins over the old key, since try_emplace does not overwrite. Inserting into
    // a map leaves the iterator valid, so the old entry can still be erased after it.
    expected.try_emplace("防御力", it->second);
    expected.erase(it);
  }
  if (npc) expected["NPC"] = "1";
  // Reading recomputes the critical rate, whose rules read (and so add, empty) the rank,
  // job and weapon keys of a character that lacked them; nothing else may differ.
  std::map<std::string, std::string> readBack = read.attributes;
  for (auto it = readBack.begin(); it != readBack.end();) {
    // Only keys that are both unexpected and empty are dropped. An unexpected key with a value
    // stays in the map and makes the comparison fail.
    if (!expected.count(it->first) && it->second.empty())
      it = readBack.erase(it);
    else
      ++it;
  }
  EXPECT_EQ(readBack, expected);
  ASSERT_EQ(read.inventory.size(), written.inventory.size());
  for (std::size_t i = 0; i < read.inventory.size(); ++i) {
    EXPECT_EQ(read.inventory[i]->attributes, written.inventory[i]->attributes) << "item " << i;
    // The names of items and characters do not come from the file; reading gives each kind a fixed
    // one.
    EXPECT_EQ(read.inventory[i]->name, "インベントリアイテム");
  }
  // The min protects characters with fewer than five commands, for which the end iterator would
  // otherwise lie past the list.
  std::vector<std::string> commands(
      written.battleCommands.begin(),
      written.battleCommands.begin() + std::min<std::size_t>(5, written.battleCommands.size()));
  EXPECT_EQ(read.battleCommands, commands) << "commands 1 to 5 come back";
  EXPECT_EQ(read.name, "キャラクター");
  EXPECT_EQ(read.position.x, 0);
  EXPECT_EQ(read.position.time, 0);
}

void ExpectSameList(const PartyManager::CharacterList& written, const PartyManager::CharacterList& read, bool npc) {
  // The lists are indexed in parallel below, so a different size must end the function here. The
  // assertion leaves only this helper, and the calling test goes on.
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "character " << i);
    ExpectSameCharacter(*written[i], *read[i], npc);
  }
}

class SaveFileTest : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  void SetUp() override {
    // An instance left by an earlier test would bring its own party along, so it goes before the
    // folder is redirected.
    GameSystem::DestroyInstance();
    platform::SetAppDataFolder(appData.Path());
  }
  void TearDown() override {
    // The counter service belongs to the party manager, so the global pointer to it is cleared
    // before the game system goes.
    characters::SetGameCounters(nullptr);
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    platform::SetAppDataFolder("");
  }

  GameSystem* Start() {
    GameSystem* gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    return gs;
  }

  std::string SavePath() const { return appData.Path() + "/Quorvantis/qarn/save/qarn.sav"; }

  // Replaces the game system's party manager by an empty one; the caller owns the old one.
  std::unique_ptr<PartyManager> SwapInFreshManager(GameSystem* gs) {
    // The old manager passes to the caller before the new one takes its place. The counter service
    // has to be pointed at the new manager too, or the character rules would go on using the old
    // one, even after the caller has destroyed it.
    std::unique_ptr<PartyManager> old(gs->party);
    gs->party = new PartyManager();
    characters::SetGameCounters(&gs->party->CounterService());
    return old;
  }

  ScratchFolder work{true};
  ScratchFolder appData;
};

TEST_F(SaveFileTest, RoundTripKeepsEverySavedFieldAndDropsTheRest) {
  GameSystem* gs = Start();
  FillManager(*gs->party);
  gs->gameData->SetString("周回", "2");
  gs->gameData->SetString("クリア", "1");
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  ASSERT_TRUE(std::filesystem::exists(SavePath()));

  // From here on the loaded manager starts empty, so whatever it holds after the load was read
  // from the file.
  std::unique_ptr<PartyManager> written = SwapInFreshManager(gs);
  PartyManager& pm = *gs->party;
  // The walk state and the saved positions get values of their own to show that loading leaves
  // them alone; tile 4 lies at 4 * 32 = 128.
  pm.PlaceAtTile(4, 4, 1);
  pm.savedPositions.push_back({1, 2, 3});
  // The changed value must be overwritten by the 2 in the file, while the key added next is not in
  // the file and must survive.
  gs->gameData->SetString("周回", "9");
  gs->gameData->SetString("残る", "x");
  ASSERT_TRUE(gs->LoadSaveFile("qarn.sav"));

  {
    SCOPED_TRACE("party");
    ExpectSameList(written->party, pm.party, false);
  }
  {
    SCOPED_TRACE("reserve");
    ExpectSameList(written->reserve, pm.reserve, false);
  }
  {
    SCOPED_TRACE("npcs");
    ExpectSameList(written->npcs, pm.npcs, true);
  }
  {
    SCOPED_TRACE("stones");
    ExpectSameList(written->stones, pm.stones, false);
  }
  EXPECT_TRUE(pm.departed.empty()) << "departed members are not saved";
  ASSERT_EQ(pm.party.size(), 2u);
  EXPECT_EQ(pm.party[0]->next, pm.party[1]) << "the party is relinked";
  EXPECT_EQ(pm.party[1]->previous, pm.party[0]);
  // Loading works the totals out again from the equipped items, so they match although they are
  // not among the saved attributes compared above.
  EXPECT_EQ(pm.party[0]->equipmentTotals.values, written->party[0]->equipmentTotals.values);

  EXPECT_EQ(pm.counters, written->counters);
  EXPECT_EQ(pm.counters.at("RT"), "");
  EXPECT_EQ(pm.shopStock, written->shopStock);
  EXPECT_EQ(pm.GetShopStock("薬草"), -1);
  EXPECT_EQ(pm.demonKings, written->demonKings);
  EXPECT_EQ(pm.bosses, written->bosses);
  EXPECT_TRUE(pm.IsLastDefeatedBoss("")) << "the last defeated boss is not saved";
  EXPECT_EQ(pm.eventFlags, written->eventFlags);
  // FillManager set 77 in the saved manager; the count does not come back from the file.
  EXPECT_EQ(pm.stepCounter, 0u);
  EXPECT_EQ(pm.trail.size(), 16u) << "the walk state is left as it was";
  EXPECT_EQ(pm.trail[0], (TrailPoint{128, 128, 1}));
  EXPECT_EQ(pm.savedPositions.size(), 1u);

  EXPECT_EQ(gs->gameData->GetString("周回"), "2");
  EXPECT_EQ(gs->gameData->GetString("クリア"), "1");
  EXPECT_EQ(gs->gameData->GetString("残る"), "x") << "keys absent from the file keep their value";
}

TEST_F(SaveFileTest, StartUpReadsTheSaveThenTheNpcDocument) {
  {
    GameSystem* gs = Start();
    FillManager(*gs->party);
    ASSERT_TRUE(gs->SaveGame(""));  // the empty name is qarn.sav
    // Dropping the instance makes the next Start read everything from disk, as a new run of the
    // game would.
    GameSystem::DestroyInstance();
  }
  work.Write("env.xml", "<ROOT><環境><npc ファイル名=\"npc.xml\"/></環境></ROOT>");
  work.Write("npc.xml",
             "<ROOT><NPC><キャラクター guid=\"84218ad1\" 苗字=\"仲\" 名前=\"間\"><アイテム/>"
             "<戦闘コマンド 戦闘コマンド1=\"アイテム\"/></キャラクター><X 名前=\"二\"/></NPC></ROOT>");
  GameSystem* gs = Start();
  ASSERT_EQ(gs->party->party.size(), 2u);
  EXPECT_EQ(gs->party->party[0]->GetString("名前"), "太郎");
  EXPECT_EQ(gs->party->GetCounter("面"), 3);
  // The save holds one NPC and the document two, so a size of two shows that the document is read
  // after the save and replaces its list.
  ASSERT_EQ(gs->party->npcs.size(), 2u) << "the NPC list comes from the NPC document";
  EXPECT_EQ(gs->party->npcs[0]->GetString("guid"), "84218ad1");
  // The second element is named X and has no NPC attribute: the mark is set while reading,
  // whatever the element is called.
  EXPECT_EQ(gs->party->npcs[1]->GetString("NPC"), "1");

  // A damaged NPC document keeps the list it would replace.
  work.Write("npc.xml", "<ROOT><NPC><キャラクター");
  // A new archive instance serves the rewritten document, so nothing held by the old one can
  // answer for it.
  Archive::DestroyInstance();
  EXPECT_FALSE(gs->LoadNpcDocument("npc.xml"));
  EXPECT_EQ(gs->party->npcs.size(), 2u);
  EXPECT_FALSE(gs->LoadNpcDocument("missing.xml"));
  EXPECT_EQ(gs->party->npcs.size(), 2u);
}

TEST_F(SaveFileTest, EmptyManagerWritesEverySectionInOrder) {
  GameSystem* gs = Start();
  pugi::xml_document doc;
  gs->BuildSaveDocument(doc);
  pugi::xml_node root = doc.child("root");
  ASSERT_TRUE(root);
  EXPECT_EQ(ChildNames(doc), std::vector<std::string>{"root"});
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"パーティデータ", "ショップデータ", "魔王データ", "ボスデータ",
                                                        "イベントデータ", "ゲームデータ"}));
  pugi::xml_node partyData = root.child("パーティデータ");
  EXPECT_TRUE(AttributeNames(partyData).empty());
  EXPECT_EQ(ChildNames(partyData), (std::vector<std::string>{"パーティ", "リザーブ", "NPC", "継承石"}));
  for (pugi::xml_node list : partyData.children()) EXPECT_FALSE(list.first_child()) << list.name();
  EXPECT_FALSE(root.child("ショップデータ").first_child());
  EXPECT_FALSE(root.child("魔王データ").first_child());
  EXPECT_FALSE(root.child("イベントデータ").first_child());
  // The boss section is the exception among the empty ones: it still has a child, whose list of
  // names is empty.
  EXPECT_EQ(ChildNames(root.child("ボスデータ")), std::vector<std::string>{"boss"});
  pugi::xml_attribute defeat = root.child("ボスデータ").child("boss").attribute("defeat");
  ASSERT_TRUE(defeat);
  EXPECT_STREQ(defeat.value(), "");

  // Writing the party sections again replaces the old パーティデータ.
  gs->party->WriteSaveData(root);
  EXPECT_EQ(FindElements(doc, "パーティデータ").size(), 1u);
}

TEST_F(SaveFileTest, SectionsAreWrittenInTheirOddForms) {
  GameSystem* gs = Start();
  PartyManager& pm = *gs->party;
  pm.SetCounterText("面", "3");
  pm.SetCounterText("LIM", "30");
  pm.AddDefeatedBoss("B");
  pm.AddDefeatedBoss("A");
  pm.AddShopStock("薬草", -1);
  pm.demonKings.insert("ダイガム");
  pm.AddEventFlag("宿屋");
  // Takes the command list of a newly built character, so the text checked below is the default
  // set.
  AddCharacter(pm.party, "佐藤", "太郎")->battleCommands = Character().battleCommands;
  gs->gameData->SetString("周回", "2");

  pugi::xml_document doc;
  gs->BuildSaveDocument(doc);
  pugi::xml_node root = doc.child("root");
  pugi::xml_node partyData = root.child("パーティデータ");
  EXPECT_EQ(AttributeNames(partyData), (std::vector<std::string>{"LIM", "面"})) << "byte order of the keys";
  pugi::xml_node commands = partyData.child("パーティ").child("キャラクター").child("戦闘コマンド");
  const char* const defaults[] = {"アイテム", "通常攻撃", "逃走", "防御", "通常攻撃"};
  ASSERT_EQ(AttributeNames(commands).size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // The attribute names count from 1 and the array from 0.
    EXPECT_STREQ(commands.attribute(("戦闘コマンド" + std::to_string(i + 1)).c_str()).value(), defaults[i]);
  }
  EXPECT_EQ(ChildNames(partyData.child("パーティ").child("キャラクター")),
            (std::vector<std::string>{"アイテム", "戦闘コマンド"}));
  // The names are joined from the sorted set, so A comes first although B was defeated first.
  EXPECT_STREQ(root.child("ボスデータ").child("boss").attribute("defeat").value(), "A,B");
  pugi::xml_node stock = root.child("ショップデータ").child("アイテム");
  EXPECT_EQ(AttributeNames(stock), (std::vector<std::string>{"数量", "アイテム名称"}));
  EXPECT_STREQ(stock.attribute("数量").value(), "-1");
  // Demon kings and event flags are stored as element names and not as values, which is why a name
  // that XML does not allow cannot be saved.
  EXPECT_EQ(ChildNames(root.child("魔王データ")), std::vector<std::string>{"ダイガム"});
  EXPECT_EQ(ChildNames(root.child("イベントデータ")), std::vector<std::string>{"event宿屋"});
  // Game data repeats its key: the element and its only value-carrying attribute have the same
  // name.
  EXPECT_STREQ(root.child("ゲームデータ").child("周回").attribute("周回").value(), "2");
}

TEST_F(SaveFileTest, ReadingAcceptsTheFormsTheWriterDoesNotMake) {
  GameSystem* gs = Start();
  PartyManager& pm = *gs->party;
  pugi::xml_document doc;
  ASSERT_TRUE(
      ParseXmlBytes(doc,
                    "<root><x><パーティデータ 面=\"5\"><パーティ><a 名前=\"1\"/><b/><!-- note --><c/></パーティ>"
                    "<他/></パーティデータ></x>"
                    "<ボスデータ><boss defeat=\",A,,B,\"/><boss/><boss defeat=\"C\"/></ボスデータ>"
                    "<ショップデータ><アイテム 数量=\"2\"/><アイテム アイテム名称=\"剣\" 数量=\"x\"/></ショップデータ>"
                    "</root>",
                    nullptr));
  // The party section sits inside another element here, so sections are found at any depth and not
  // only directly below the root.
  ASSERT_TRUE(pm.LoadFromDocument(doc));
  // The XML comment between the elements is not taken for a fourth character.
  ASSERT_EQ(pm.party.size(), 3u) << "children of any name are characters";
  EXPECT_EQ(pm.party[0]->GetString("名前"), "1");
  EXPECT_EQ(pm.party[0]->tag, "a");
  EXPECT_EQ(pm.party[2]->previous, pm.party[1]);
  EXPECT_EQ(pm.GetCounter("面"), 5);
  // Empty pieces between commas are dropped, a boss without the attribute is passed over, and the
  // names of several boss elements are merged.
  EXPECT_EQ(pm.bosses, (std::set<std::string>{"A", "B", "C"}));
  // The first item has no name and is skipped; the second has one, and its quantity "x" reads as
  // 0.
  EXPECT_EQ(pm.shopStock, (std::map<std::string, std::int32_t>{{"剣", 0}}))
      << "a child lacking an attribute is skipped";
}

TEST_F(SaveFileTest, BonusExperienceIsHalvedInTheFileOnly) {
  GameSystem* gs = Start();
  PartyManager& pm = *gs->party;
  AddCharacter(pm.party, "a", "b")->SetInt("BEXP", 7);
  AddCharacter(pm.reserve, "c", "d")->SetInt("BEXP", -7);
  pm.HalveBonusExp();
  // The division cuts towards zero, so 7 gives 3 and -7 gives -3, not -4. The full value waits in
  // BAKBEXP, because doubling 3 could not bring back 7.
  EXPECT_EQ(pm.party[0]->GetInt("BEXP"), 3);
  EXPECT_EQ(pm.reserve[0]->GetInt("BEXP"), -3);
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  // The order is halve, save, restore: the file gets the half while the running game goes on with
  // the full value. Restoring also removes the backup key.
  pm.RestoreBonusExp();
  EXPECT_EQ(pm.party[0]->GetInt("BEXP"), 7);
  EXPECT_EQ(pm.reserve[0]->GetInt("BEXP"), -7);
  EXPECT_FALSE(pm.party[0]->Has("BAKBEXP"));

  ASSERT_TRUE(gs->LoadSaveFile("qarn.sav"));
  EXPECT_EQ(pm.party[0]->GetInt("BEXP"), 3) << "the file holds half";
  EXPECT_EQ(pm.party[0]->GetInt("BAKBEXP"), 7);
  // Without the backup there is nothing to restore from, and the bonus becomes 0. A call to
  // RestoreBonusExp therefore has to follow HalveBonusExp or a load of a halved save.
  pm.party[0]->attributes.erase("BAKBEXP");
  pm.RestoreBonusExp();
  EXPECT_EQ(pm.party[0]->GetInt("BEXP"), 0) << "restoring without halving";
}

TEST_F(SaveFileTest, FileHeaderAndStreamHoldTheDocument) {
  GameSystem* gs = Start();
  FillManager(*gs->party);
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  pugi::xml_document doc;
  // The document is built a second time from the same state, so nothing may change the manager
  // between the save and this line.
  gs->BuildSaveDocument(doc);
  const std::string text = WriteXmlBytes(doc);
  const std::string file = ReadAll(SavePath());

  ASSERT_GE(file.size(), LzssCodec::kHeaderSize);
  // The length of 9 is given on both sides so that the closing zero byte is compared as well; a
  // string built from the literal alone would stop before it.
  EXPECT_EQ(std::string(file.data() + 36, 9), std::string("qarn.sav\0", 9));
  // The name field runs from byte 36 to 296. Name and zero byte take 9 of its 260 bytes, which
  // leaves 251 to be zero.
  EXPECT_EQ(file.substr(45, 296 - 45), std::string(296 - 45, '\0')) << "the name field is zero-padded";
  EXPECT_EQ(U32At(file, 296), text.size()) << "decoded size";
  // The compressed stream starts at byte 332 and fills the rest of the file.
  EXPECT_EQ(U32At(file, 300), file.size() - 332) << "coded size";
  EXPECT_LT(file.size(), text.size()) << "the stream is compressed";

  std::string decoded(text.size(), '\0');
  const std::size_t n = LzssCodec::Decode(reinterpret_cast<const unsigned char*>(file.data()) + 332, file.size() - 332,
                                          reinterpret_cast<unsigned char*>(decoded.data()), decoded.size());
  EXPECT_EQ(n, text.size());
  EXPECT_EQ(decoded, text);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(decoded.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>", 0), 0u);
  EXPECT_TRUE(platform::FindText(decoded, "佐藤") != std::string::npos) << "CP932 bytes";
}

TEST_F(SaveFileTest, DamagedOrForeignSavesChangeNothing) {
  GameSystem* gs = Start();
  FillManager(*gs->party);
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  const std::string good = ReadAll(SavePath());

  // Packs text into a complete file image with a matching header. These cases get past the codec
  // and must be refused for their content.
  auto image = [](const std::string& text) {
    LzssCodec codec;
    std::vector<char> v = codec.BuildFileImage("qarn.sav", text.data(), text.size());
    return std::string(v.begin(), v.end());
  };
  // Overwrites four bytes of the good file in the order U32At reads them, so a case differs from a
  // loadable save in one number only.
  auto withU32 = [&](std::size_t offset, std::uint32_t value) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than the header", good.substr(0, 100)},
      {"stream cut off", good.substr(0, good.size() - good.size() / 3)},
      {"decoded size far too large", withU32(296, 0x7FFFFFFF)},
      {"coded size past the end", withU32(300, static_cast<std::uint32_t>(good.size()))},
      {"decoded size too small", withU32(296, U32At(good, 296) / 2)},
      {"garbage", std::string(2000, '\xA5')},
      {"not well-formed", image("<root><パーティデータ 面=\"1\"><パーティ></root>")},
      {"foreign document", image("<html><body><p>hello</p></body></html>")},
      {"plain text", image("qarn")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartyManager& pm = *gs->party;
    // The pointer is kept and not just the contents: a load that deleted the characters and
    // rebuilt equal ones would fail the comparison below.
    Character* leader = pm.party.at(0);
    const auto counters = pm.counters;
    const auto stock = pm.shopStock;
    // The cases run against one manager in turn, which works because a refused load changes
    // nothing that the next case relies on.
    WriteAll(SavePath(), c.bytes);
    EXPECT_FALSE(gs->LoadSaveFile("qarn.sav"));
    ASSERT_EQ(pm.party.size(), 2u);
    EXPECT_EQ(pm.party[0], leader) << "the same characters stay";
    EXPECT_EQ(pm.npcs.size(), 1u);
    EXPECT_EQ(pm.departed.size(), 1u);
    EXPECT_EQ(pm.counters, counters);
    EXPECT_EQ(pm.shopStock, stock);
    EXPECT_EQ(pm.stepCounter, 77u);
  }

  std::filesystem::remove(SavePath());
  EXPECT_FALSE(gs->LoadSaveFile("qarn.sav")) << "no save yet";
  EXPECT_EQ(gs->party->party.size(), 2u);
}

TEST_F(SaveFileTest, MissingSectionsLeaveTheirPartsAlone) {
  GameSystem* gs = Start();
  FillManager(*gs->party);
  PartyManager& pm = *gs->party;
  const auto counters = pm.counters;
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXmlBytes(doc,
                            "<root><ショップデータ><アイテム 数量=\"9\" アイテム名称=\"盾\"/></ショップデータ>"
                            "<イベントデータ/></root>",
                            nullptr));
  ASSERT_TRUE(gs->ApplySaveDocument(doc));
  // A section that is present replaces its part and is not merged with it: 薬草 and 剣 from
  // FillManager are gone.
  EXPECT_EQ(pm.shopStock, (std::map<std::string, std::int32_t>{{"盾", 9}}));
  EXPECT_TRUE(pm.eventFlags.empty()) << "an empty section empties its part";
  EXPECT_EQ(pm.party.size(), 2u) << "no パーティデータ: characters stay";
  EXPECT_EQ(pm.counters, counters);
  EXPECT_EQ(pm.bosses.size(), 2u);
  EXPECT_EQ(pm.demonKings.size(), 2u);
  EXPECT_TRUE(pm.IsLastDefeatedBoss("A")) << "no ボスデータ: the last boss stays too";
}

TEST_F(SaveFileTest, NamesThatAreNotXmlNamesAreLeftOutAndTheRestReadsBack) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case names[] = {
      {"面", true},     {"LIM", true},    {"_a-1.b", true},    {"ｱｲｳ", true},  {"戦闘コマンド1", true},
      {"1abc", false},  {"a b", false},   {"", false},         {"a:b", false}, {"名前★", false},
      {"x\xFF", false}, {"-lead", false}, {"宿屋　二", false}, {"a<b", false},
  };
  // Letters, an underscore and half-width or full-width characters may begin a name. Digits and
  // hyphens may only follow, while spaces, colons, symbols and broken byte pairs are refused
  // anywhere.
  for (const Case& c : names) EXPECT_EQ(IsXmlName(c.name), c.valid) << c.name;

  GameSystem* gs = Start();
  PartyManager& pm = *gs->party;
  // One unusable name goes into each kind of storage next to a usable one. The save as a whole
  // must succeed and lose only the unusable entries.
  pm.SetCounter("1abc", 5);
  pm.SetCounter("良い", 6);
  // The prefix gives this flag a valid first letter, but the space after "event" still makes the
  // name unusable.
  pm.AddEventFlag(" 空白");
  pm.AddEventFlag("城");
  pm.demonKings = {"魔王 X", "ダイガム"};
  Character* c = AddCharacter(pm.party, "a", "b");
  c->SetString("9lives", "x");
  AddItem(c, "薬草", 0)->SetString("a b", "y");
  gs->gameData->SetString("x y", "1");
  gs->gameData->SetString("周回", "3");
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));

  std::unique_ptr<PartyManager> written = SwapInFreshManager(gs);
  ASSERT_TRUE(gs->LoadSaveFile("qarn.sav"));
  PartyManager& read = *gs->party;
  EXPECT_EQ(read.counters, (std::map<std::string, std::string>{{"良い", "6"}}));
  EXPECT_EQ(read.eventFlags, std::set<std::string>{"event城"});
  EXPECT_EQ(read.demonKings, std::set<std::string>{"ダイガム"});
  ASSERT_EQ(read.party.size(), 1u);
  EXPECT_FALSE(read.party[0]->Has("9lives"));
  EXPECT_EQ(read.party[0]->GetString("名前"), "b");
  ASSERT_EQ(read.party[0]->inventory.size(), 1u);
  EXPECT_FALSE(read.party[0]->inventory[0]->Has("a b"));
  EXPECT_EQ(read.party[0]->inventory[0]->GetString("アイテム名称"), "薬草");
}

TEST_F(SaveFileTest, AStandardXmlToolReadsTheDecodedSave) {
  // The command succeeds only if both tools are found; otherwise the test is skipped and does not
  // fail.
  if (testsupport::RunCommand("command -v xmllint >/dev/null 2>&1 && command -v iconv >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xmllint or iconv is not installed";
  }
  GameSystem* gs = Start();
  FillManager(*gs->party);
  gs->party->SetCounter("1abc", 1);  // left out, so the file stays well-formed
  gs->gameData->SetString("周回", "2");
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  const std::string decoded = work.Path() + "/save.xml";
  ASSERT_EQ(testsupport::RunCommand(testsupport::ToolPath("qarn-tool") + " save-decode '" + SavePath() + "' '" +
                                    decoded + "'"),
            0);
  // Converted from CP932 and declared as UTF-8, the document must be well-formed XML whose
  // root holds the six sections.
  const std::string check = "iconv -f CP932 -t UTF-8 '" + decoded +
                            "' | sed '1s/Shift_JIS/UTF-8/' | xmllint --noout - 2>'" + work.Path() + "/lint.txt'";
  EXPECT_EQ(testsupport::RunCommand(check), 0) << ReadAll(work.Path() + "/lint.txt");
  const std::string count = "iconv -f CP932 -t UTF-8 '" + decoded +
                            "' | sed '1s/Shift_JIS/UTF-8/' | xmllint --xpath 'count(/root/*)' - > '" + work.Path() +
                            "/count.txt'";
  ASSERT_EQ(testsupport::RunCommand(count), 0);
  // Comparing the line break as well keeps a count such as 60 from passing as 6.
  EXPECT_EQ(ReadAll(work.Path() + "/count.txt").substr(0, 2), "6\n");
}

TEST_F(SaveFileTest, AFailedSaveReportsFailureAndKeepsTheOldFile) {
  GameSystem* gs = Start();
  FillManager(*gs->party);
  // A name whose temporary companion is too long for the file system: the new file cannot
  // be made, so the one already there must survive untouched.
  const std::string longName(250, 'q');
  // This save makes the folder that the file with the long name is then placed in.
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  const std::string folder = appData.Path() + "/Quorvantis/qarn/save/";
  WriteAll(folder + longName, "old save");
  EXPECT_FALSE(gs->SaveGame(longName));
  EXPECT_EQ(ReadAll(folder + longName), "old save");

  // The save folder cannot be made: a file stands in its place.
  ScratchFolder other;
  platform::SetAppDataFolder(other.Path());
  other.Write("Quorvantis/qarn/save", "not a folder");
  EXPECT_FALSE(gs->SaveGame("qarn.sav"));
  EXPECT_FALSE(gs->LoadSaveFile("qarn.sav"));
  // A load that fails because the folder is missing leaves the party as it was, just like one that
  // fails on bad contents.
  EXPECT_EQ(gs->party->party.size(), 2u);
}

}  // namespace

namespace {

// The attribute keys of every character and item element in the document's character lists
// that the game's key set does not name.
std::set<std::string> UnknownKeys(const pugi::xml_document& doc) {
  // Looks at characters in every list of the party section and at the items below them. The
  // attributes of the battle command elements are not checked.
  const std::set<std::string> known(std::begin(attr::kKnownKeys), std::end(attr::kKnownKeys));
  std::set<std::string> unknown;
  auto check = [&](const pugi::xml_node& element) {
    for (pugi::xml_attribute a : element.attributes()) {
      if (known.count(a.name())) continue;
      // Shown in UTF-8 so that a failure names the key readably.
      const std::string where = std::string(element.name()) + " " + a.name();
      // Text that cannot be converted is kept as raw bytes, so an unknown key is reported in
      // either case.
      unknown.insert(platform::Cp932ToUtf8(where).value_or(where));
    }
  };
  for (pugi::xml_node list : doc.child("root").child("パーティデータ").children()) {
    for (pugi::xml_node character : list.children()) {
      check(character);
      for (pugi::xml_node item : character.child("アイテム").children()) check(item);
    }
  }
  return unknown;
}

}  // namespace

TEST(AttributeKeys, KnownKeysAreDistinctXmlNames) {
  std::set<std::string> seen;
  for (const char* key : attr::kKnownKeys) {
    // Insert reports false for a key already in the set, which exposes a duplicate.
    EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    // ★ is no XML name, so the save leaves it out with a diagnostic: it lives in memory only.
    if (std::string_view(key) != attr::kStatusOnRecovery) {
      EXPECT_TRUE(IsXmlName(key)) << "a save would leave out " << key;
    }
  }
  EXPECT_FALSE(IsXmlName(attr::kStatusOnRecovery));
}

// Every key that a new game reads or writes on its members must be one the game knows: most
// readers add the key they ask for, so a misspelt one would be saved. The run goes through
// the sample data set: new members, an inheritance stone and a member made from it, their
// level-up, items, a save, a continue (which recomputes what loading recomputes) and a
// second save.
TEST_F(SaveFileTest, ANewGameSavesOnlyKnownAttributeKeys) {
  const char* binary = std::getenv("QARN_BINARY_DIR");
  ASSERT_NE(binary, nullptr);
  const std::string dir = std::string(binary) + "/sample-data";
  ASSERT_TRUE(platform::SetWorkingFolder(dir));
  // The seed has to be set before Start so that the run is repeatable. It goes back to -1 right
  // afterwards so that it does not reach later tests.
  GameSystem::SetRandomSeed(20240611);
  GameSystem* gs = Start();
  GameSystem::SetRandomSeed(-1);
  ASSERT_NE(gs->items, nullptr);
  PartyManager& pm = *gs->party;
  ASSERT_FALSE(pm.npcs.empty()) << "the sample NPC document is read";

  // ResetForNewGame keeps the stones, so those read at start-up are deleted separately.
  pm.DeleteAll(pm.stones);
  pm.ResetForNewGame();
  // Set after the reset, which empties the counters.
  pm.SetCounter("LIM", 30);
  for (int i = 0; i < 4; ++i) pm.CreatePartyMember(nullptr);
  pm.RelinkParty();
  Character* first = pm.party[0];
  auto* item = new InventoryItem();
  item->Initialize("はがねの剣", 0);
  first->AddItem(item);
  ASSERT_EQ(first->EquipItem(item, first->GetItemDefinition(item)), 0);
  first->SetString(attr::kCurrentJob, "戦士");  // a job: the level-up's rank and bonus rules run
  first->SetInt(attr::kExp, 1000);
  std::vector<std::string> messages;
  EXPECT_EQ(first->TryLevelUp(messages), 1);
  // The stone is a copy, because the original stays in the party and each list holds its own
  // objects. The reserve member is then made from this stone, the last in the list.
  pm.AddStone(new Character(*first));
  pm.CreateReserveMember(pm.stones.back());
  for (Character* c : pm.party) c->UpdateAbilityChance();

  ASSERT_TRUE(gs->SaveGame("qarn.sav"));
  ASSERT_TRUE(gs->LoadSaveFile("qarn.sav"));
  ASSERT_EQ(pm.party.size(), 4u);
  ASSERT_EQ(pm.reserve.size(), 1u);
  // The second save is the one examined, since it also holds keys that were added while the first
  // was being loaded.
  ASSERT_TRUE(gs->SaveGame("qarn.sav"));

  const std::string file = ReadAll(SavePath());
  ByteBuffer bytes = LzssCodec::DecodeFileImage(file.data(), file.size());
  ASSERT_TRUE(bytes);
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXmlBytes(doc, bytes.view(), nullptr));
  // Without a saved character the check below would find no unknown keys and pass without having
  // looked at anything.
  ASSERT_FALSE(doc.child("root").child("パーティデータ").child("パーティ").first_child().empty());
  EXPECT_EQ(UnknownKeys(doc), std::set<std::string>{});
}
