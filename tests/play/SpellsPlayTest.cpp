// The spells journey in-process (needs a display: runs under xvfb-run), from the casters'
// prepared save with the key file tests/play/spells.keys: the battle behind the door of world
// 3 shows the arrow's number, the heal, a spell on all, the sleep, the failed revival, the
// cure and the smoke ball's escape, and the save written after holds the HP, states and
// lifespans they left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::StackText;

struct Seen {
  std::string stack;
  std::map<std::string, std::int32_t> hp;  // by member name (CP932)
  bool enemyAsleep = false;
};

pugi::xml_node ReadSave(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  auto file = platform::ReadWholeFile(dir.Path() + "/Quorvantis/qarn/save/qarn.sav");
  if (!file) return {};
  ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
  std::string error;
  if (!ParseXmlBytes(doc, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &error)) return {};
  return doc.child("root").child("パーティデータ");
}

TEST(SpellsPlayTest, CastersHealFailARevivalCureAndEscapeByTheSmokeBall) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "spells");
  ShellOptions o = playtest::SampleRun(dir.Path(), 4100, 7);
  o.testField = true;  // as run-keys.sh runs the key files
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/spells.keys", &o.keys, &error)) << error;
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    s.stack = StackText();
    if (PartyManager* party = GameSystem::Instance()->party)
      for (Character* c : party->party) s.hp[c->GetString(attr::kName)] = c->GetInt(attr::kHp);
    if (auto* fight = dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")))
      for (Character* e : fight->liveEnemies) s.enemyAsleep |= e->GetString(attr::kStatus) == status_text::kSleep;
  };
  ASSERT_EQ(RunShell(o), 0);

  EXPECT_EQ(seen[60].stack, "DUNGEON TOWN") << "the door of world 3";
  EXPECT_EQ(seen[100].stack, "FIGHT DUNGEON TOWN");
  EXPECT_EQ(seen[740].hp["一郎"], 408);
  EXPECT_EQ(seen[760].hp["一郎"], 498) << "the priest's シゲロ: 45 doubled";
  EXPECT_FALSE(seen[2000].enemyAsleep);
  EXPECT_TRUE(seen[2200].enemyAsleep) << "ブルグラ";
  EXPECT_EQ(seen[3960].stack, "FIGHT DUNGEON TOWN");
  EXPECT_EQ(seen[3970].stack, "DUNGEON TOWN") << "escaped by the smoke ball";

  pugi::xml_document doc;
  pugi::xml_node saved = ReadSave(dir, doc);
  ASSERT_TRUE(saved);
  std::map<std::string, pugi::xml_node> members;
  for (pugi::xml_node c : saved.child("パーティ").children("キャラクター")) members[c.attribute("名前").value()] = c;
  ASSERT_EQ(members.size(), 4u);
  EXPECT_STREQ(members["三郎"].attribute("状態").value(), "死");
  EXPECT_EQ(members["三郎"].attribute("寿命").as_int(), 29000) << "the failed revival's thousand years";
  EXPECT_STREQ(members["四子"].attribute("状態").value(), "正常") << "cured by 正常化";
  EXPECT_EQ(members["四子"].attribute("HP").as_int(), 1);
  EXPECT_EQ(members["二子"].attribute("HP").as_int(), 420);
  EXPECT_STREQ(members["一郎"].attribute("状態").value(), "死");
  EXPECT_LT(members["一郎"].attribute("MP").as_int(), 400) << "the spells' MP";
  const int priest = members["二子"].attribute("寿命").as_int();
  EXPECT_LT(priest, 30000);
  EXPECT_EQ((30000 - priest) % 5, 0) << "five a command";
}

}  // namespace
