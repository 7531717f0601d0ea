// The spells journey in-process (needs a display: runs under xvfb-run), from the casters'
// prepared save with the key file tests/play/spells.keys, whose battle is met in the real
// dungeon behind the door of world 3 by a step after the counters are set on the floor: it
// shows the arrow's number, the spell on all, the heal, the sleep, the drain, the cure, the
// lullaby and the smoke ball's escape, and the save written after holds the HP, states and
// lifespans they left, the failed revival's among them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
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
  std::map<std::string, std::int32_t> hp;        // by member name (CP932)
  std::map<std::string, std::string> status;     // by member name (CP932)
  std::map<std::string, std::int32_t> lifespan;  // by member name (CP932)
  std::vector<std::int32_t> enemyHp;             // in battle order
  int enemiesAsleep = 0;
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
  ShellOptions o = playtest::SampleRun(dir.Path(), 3400, 55);
  // As the ctest entry's hook: no reach, notice or chest drop, and one step to the battle.
  o.counters.push_back(playtest::PlainEncounter(80, {{"BO", 0}, {"X", 0}}));
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/spells.keys", &o.keys, &error)) << error;
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    s.stack = StackText();
    if (PartyManager* party = GameSystem::Instance()->party)
      for (Character* c : party->party) {
        s.hp[c->GetString(attr::kName)] = c->GetInt(attr::kHp);
        s.status[c->GetString(attr::kName)] = c->GetString(attr::kStatus);
        s.lifespan[c->GetString(attr::kName)] = c->GetInt(attr::kLifespan);
      }
    if (auto* fight = dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")))
      for (Character* e : fight->liveEnemies) {
        s.enemyHp.push_back(e->GetInt(attr::kHp));
        s.enemiesAsleep += e->GetString(attr::kStatus) == status_text::kSleep;
      }
  };
  ASSERT_EQ(RunShell(o), 0);

  EXPECT_EQ(seen[60].stack, "DUNGEON TOWN") << "the door of world 3";
  EXPECT_EQ(seen[100].stack, "FIGHT DUNGEON TOWN") << "the step after the counters";
  ASSERT_EQ(seen[530].enemyHp.size(), 3u);
  EXPECT_EQ(seen[530].enemyHp[0] - seen[560].enemyHp[0], 999) << "炎の矢 (火耐性 10 x 300 x 0.333)";
  ASSERT_EQ(seen[930].enemyHp.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(seen[910].enemyHp[i] - seen[930].enemyHp[i], 450) << "ナスドゥーラ on all";
  EXPECT_EQ(seen[1620].hp["一郎"], 490);
  EXPECT_EQ(seen[1660].hp["一郎"], 580) << "the priest's シゲロ: 45 doubled";
  EXPECT_EQ(seen[730].lifespan["三郎"] - seen[900].lifespan["三郎"], 1000) << "the failed revival's thousand years";
  EXPECT_EQ(seen[900].status["三郎"], "死");
  EXPECT_EQ(seen[1800].enemiesAsleep, 0);
  EXPECT_EQ(seen[1960].enemiesAsleep, 1) << "ブルグラ";
  ASSERT_EQ(seen[2000].enemyHp.size(), 3u);
  EXPECT_EQ(seen[1975].enemyHp[0] - seen[2000].enemyHp[0], 294) << "ＨＰドレイン";
  EXPECT_EQ(seen[1975].hp["二子"], 470);
  EXPECT_EQ(seen[2070].hp["二子"], 500) << "the drain heals the priest up to its maximum";
  EXPECT_EQ(seen[2540].status["四子"], "毒");
  EXPECT_EQ(seen[2570].status["四子"], "正常") << "正常化";
  EXPECT_EQ(seen[2830].enemiesAsleep, 0);
  EXPECT_EQ(seen[3045].enemiesAsleep, 2) << "子守唄 on all";
  EXPECT_EQ(seen[3240].stack, "FIGHT DUNGEON TOWN");
  EXPECT_EQ(seen[3270].stack, "DUNGEON TOWN") << "escaped by the smoke ball";

  pugi::xml_document doc;
  pugi::xml_node saved = ReadSave(dir, doc);
  ASSERT_TRUE(saved);
  std::map<std::string, pugi::xml_node> members;
  for (pugi::xml_node c : saved.child("パーティ").children("キャラクター")) members[c.attribute("名前").value()] = c;
  ASSERT_EQ(members.size(), 4u);
  EXPECT_STREQ(members["三郎"].attribute("状態").value(), "死");
  EXPECT_EQ(members["三郎"].attribute("寿命").as_int(), seen[3380].lifespan["三郎"]);
  EXPECT_LE(members["三郎"].attribute("寿命").as_int(), 29000);
  EXPECT_STREQ(members["四子"].attribute("状態").value(), "正常") << "cured by 正常化";
  EXPECT_EQ(members["四子"].attribute("HP").as_int(), 199);
  EXPECT_EQ(members["二子"].attribute("HP").as_int(), 500);
  EXPECT_EQ(members["一郎"].attribute("HP").as_int(), 460);
  EXPECT_LT(members["一郎"].attribute("MP").as_int(), 400) << "the spells' MP";
  for (const char* name : {"一郎", "二子", "四子"})
    EXPECT_EQ(members[name].attribute("寿命").as_int(), 30000 - 4 * 5) << name << ": four commands, five a command";
}

}  // namespace
