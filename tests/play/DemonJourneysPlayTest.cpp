// The demon-king world's outcome journeys through the whole shell (needs a display: runs under
// xvfb-run), each with the same key file, seed, generator hooks and prepared save as its
// headless run, and each read back from the save it ends with. The win (demon-win.keys,
// play.demon-win.headless) beats the one demon king the save's record table lacks; the loss
// (demon-lose.keys, play.demon-lose.headless) is a defeat, then a trip that runs out of moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "staging/BossIntroScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::FirstWith;
using playtest::StackText;

constexpr const char* kIntro = "BOSSINTRO DUNGEON TOWN";
constexpr const char* kFloor = "DUNGEON TOWN";

struct Seen {
  std::string stack;
  int state = -1;
  int grade = -1;    // the battle's "MR"
  std::string king;  // the demon king of the trip
  int world = -1;    // the trip's current world type
};

struct Journey {
  const char* keys;
  const char* save;
  std::int64_t frames, seed;
  std::vector<const char*> draws;  // the --draws hooks, as the ctest entry passes them
};

// Runs the journey as the game binary would and records the scene stack and the demon-king
// world's state of every frame.
std::map<std::uint64_t, Seen> Play(const Journey& j, const testsupport::ScratchFolder& dir) {
  std::map<std::uint64_t, Seen> seen;
  playtest::PrepareSave(dir, j.save);
  ShellOptions o = playtest::SampleRun(dir.Path(), j.frames, j.seed);
  std::string error;
  EXPECT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/" + j.keys, &o.keys, &error)) << error;
  std::vector<const char*> argv = {"qarn"};
  for (const char* hook : j.draws) argv.insert(argv.end(), {"--draws", hook});
  ShellOptions hooks;
  EXPECT_EQ(ParseShellOptions(static_cast<int>(argv.size()), argv.data(), &hooks, &error), 0) << error;
  o.draws = hooks.draws;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    s.stack = StackText();
    if (s.stack.rfind("BOSSINTRO", 0) == 0)
      if (auto* intro = dynamic_cast<BossIntroScene*>(SceneManager::Instance()->Find("BOSSINTRO"))) {
        s.state = intro->State();
        s.king = intro->demonKingName;
        s.world = intro->worlds.empty() ? -1 : intro->worlds.front();
      }
    if (PartyManager* party = GameSystem::Instance()->party) s.grade = party->GetCounter("MR");
  };
  EXPECT_EQ(RunShell(o), 0);
  return seen;
}

// One saved member: its attributes and the names of the items it carries.
struct Member {
  std::map<std::string, std::string> attrs;
  std::vector<std::string> items;
};

struct Saved {
  std::map<std::string, std::string> party;  // the party's own attributes (所持金, ...)
  std::map<std::string, Member> members;     // by 名前
  std::vector<std::string> beaten;           // 魔王データ's names
};

Saved ReadSaved(const testsupport::ScratchFolder& dir) {
  Saved saved;
  pugi::xml_document doc;
  pugi::xml_node root = playtest::SavedRoot(dir, doc);
  pugi::xml_node party = root.child("パーティデータ");
  for (pugi::xml_attribute a : party.attributes()) saved.party[a.name()] = a.value();
  for (pugi::xml_node c : party.child("パーティ").children("キャラクター")) {
    Member& m = saved.members[c.attribute("名前").value()];
    for (pugi::xml_attribute a : c.attributes()) m.attrs[a.name()] = a.value();
    for (pugi::xml_node item : c.child("アイテム").children("インベントリアイテム"))
      m.items.push_back(item.attribute("アイテム名称").value());
  }
  for (pugi::xml_node king : root.child("魔王データ").children()) saved.beaten.push_back(king.name());
  return saved;
}

// The hooks as demon-win.keys explains them: 2250 brings the intro (frame 172); 0 from the
// member choice to the VS screen gives a short trip and the battle's win.
const Journey kWin = {
    "demon-win.keys", "demon-win", 3125, 7, {"19:fixed=2250", "173:fixed=-1", "515:fixed=0", "930:fixed=-1"}};

TEST(DemonJourneysPlayTest, WinCompletesTheRecordTableAndKeepsItsResults) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  auto seen = Play(kWin, dir);

  // The intro on the first step, the first card and the only member, the walk, the closing
  // door to the demon king's room and the VS screen, whose battle is a win.
  const std::uint64_t intro = FirstWith(seen, 0, kIntro);
  EXPECT_EQ(intro, 172u);
  const std::uint64_t walk = FirstWith(seen, intro, kIntro, BossIntroScene::kWalk);
  EXPECT_EQ(walk, 526u);
  const std::uint64_t door = FirstWith(seen, walk, kIntro, BossIntroScene::kDoorToKing);
  const std::uint64_t king = FirstWith(seen, walk, kIntro, BossIntroScene::kKingRoom);
  EXPECT_NE(door, 0u);
  EXPECT_GT(king, door);
  EXPECT_EQ(seen[king].king, "テンチュル") << "the first card, the one the save's set lacks";
  const std::uint64_t battle = FirstWith(seen, king, kIntro, BossIntroScene::kBattleRunning);
  ASSERT_NE(battle, 0u);
  EXPECT_EQ(seen[battle].grade, 1) << "a win";
  // After the pages the new entry blinks, then, the 28th beaten, the whole table blinks and its
  // picture and bonus follow; no rank-group presentation comes between.
  const std::uint64_t won = FirstWith(seen, battle, kIntro, BossIntroScene::kWon);
  const std::uint64_t blink = FirstWith(seen, battle, kIntro, BossIntroScene::kNewEntryBlink);
  const std::uint64_t all = FirstWith(seen, battle, kIntro, BossIntroScene::kAllBlink);
  const std::uint64_t shown = FirstWith(seen, battle, kIntro, BossIntroScene::kAllShown);
  ASSERT_NE(won, 0u);
  EXPECT_EQ(blink, won + 1);
  EXPECT_GT(all, blink);
  EXPECT_GT(shown, all);
  EXPECT_EQ(FirstWith(seen, battle, kIntro, BossIntroScene::kRankBlink), 0u);
  EXPECT_EQ(FirstWith(seen, battle, kIntro, BossIntroScene::kRecordShown), 0u);
  const std::uint64_t back = FirstWith(seen, shown, kFloor);
  EXPECT_EQ(back, 2917u);
  EXPECT_EQ(seen.rbegin()->second.stack, "") << "X on the saved message ended the game";

  // The save: rank B's win on the member, its first job, the drop and the bonus in its bag,
  // the full set emptied, the money as it was.
  Saved saved = ReadSaved(dir);
  ASSERT_EQ(saved.members.size(), 1u);
  Member& m = saved.members["勝者"];
  EXPECT_EQ(m.attrs["魔王戦のグレード1"], "B");
  EXPECT_EQ(m.attrs["魔王戦の成績1"], "100");
  EXPECT_EQ(m.attrs["魔王戦のグレード2"], "A") << "the history moves on";
  EXPECT_EQ(m.attrs["魔王戦の成績2"], "90");
  EXPECT_EQ(m.attrs["魔王戦のグレード3"], "C");
  EXPECT_EQ(m.attrs["魔王戦の成績3"], "80");
  EXPECT_EQ(m.attrs["精神レベル"], "128") << "118 and rank B's 10";
  EXPECT_EQ(m.attrs["魔王戦獲得賞金"], "50000") << "40000 and rank B's 10000";
  EXPECT_EQ(m.attrs["魔王戦ポイント"], "200");
  EXPECT_EQ(m.attrs["現在の職業"], "勇者");
  EXPECT_EQ(m.attrs["レベル"], "1");
  EXPECT_EQ(m.attrs["EXP"], "0");
  EXPECT_EQ(m.attrs["MT"], "4") << "the trip";
  const std::vector<std::string> items = {"薬草", "おにぎり", "毒消し", "魔力の剣", "方位磁石"};
  EXPECT_EQ(m.items, items) << "the save's three, テンチュル's drop and the whole table's bonus";
  EXPECT_TRUE(saved.beaten.empty()) << saved.beaten.size() << " names left";
  EXPECT_EQ(saved.party["所持金"], "5000") << "the prize is a record of its own";
}

// The hooks as demon-lose.keys explains them: 2250 brings each intro (frames 172 and 2287); 0
// from the first member choice into the demon king's room gives a short trip, released before
// the odds are drawn from the seed.
const Journey kLose = {
    "demon-lose.keys",
    "demon-lose",
    4303,
    7,
    {"19:fixed=2250", "173:fixed=-1", "515:fixed=0", "800:fixed=-1", "2140:fixed=2250", "2288:fixed=-1"}};

TEST(DemonJourneysPlayTest, DefeatThenTimeUpOnTheNextVisit) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  auto seen = Play(kLose, dir);

  // The first visit: the member with mental level 1 meets テンチュル (level 18) and loses; the
  // defeat's page ends in state 101, whose key closes the world without the record table.
  const std::uint64_t first = FirstWith(seen, 0, kIntro);
  EXPECT_EQ(first, 172u);
  const std::uint64_t king = FirstWith(seen, first, kIntro, BossIntroScene::kKingRoom);
  ASSERT_NE(king, 0u);
  EXPECT_EQ(seen[king].king, "テンチュル");
  const std::uint64_t battle = FirstWith(seen, king, kIntro, BossIntroScene::kBattleRunning);
  ASSERT_NE(battle, 0u);
  EXPECT_EQ(seen[battle].grade, 3) << "a defeat";
  const std::uint64_t lost = FirstWith(seen, battle, kIntro, BossIntroScene::kLost);
  EXPECT_EQ(lost, 2102u);
  const std::uint64_t left = FirstWith(seen, lost, kFloor);
  EXPECT_EQ(left, 2167u);
  EXPECT_EQ(FirstWith(seen, battle, kIntro, BossIntroScene::kWon), 0u);
  EXPECT_EQ(FirstWith(seen, battle, kIntro, BossIntroScene::kTripEnd), 0u) << "a defeat leaves by state 102";

  // The next visit: the second member walks through world type 15, whose exits stay unmarked,
  // until the moves run out; the time-up's pages and the floor again, without a battle.
  const std::uint64_t second = FirstWith(seen, left, kIntro);
  EXPECT_EQ(second, 2287u);
  const std::uint64_t up = FirstWith(seen, second, kIntro, BossIntroScene::kTimeUpClose);
  ASSERT_NE(up, 0u);
  EXPECT_EQ(seen[up].king, "ヌコラク") << "rank C";
  EXPECT_EQ(seen[up].world, 15);
  EXPECT_EQ(FirstWith(seen, second, kIntro, BossIntroScene::kKingRoom), 0u);
  EXPECT_EQ(FirstWith(seen, up, kFloor), 4095u);
  EXPECT_EQ(seen.rbegin()->second.stack, "") << "X on the saved message ended the game";

  Saved saved = ReadSaved(dir);
  ASSERT_EQ(saved.members.size(), 2u);
  // The defeat: rank B's 80 first, its points and mental level, nothing else.
  Member& loser = saved.members["敗者"];
  EXPECT_EQ(loser.attrs["魔王戦の成績1"], "80");
  EXPECT_EQ(loser.attrs["魔王戦のグレード1"], "B");
  EXPECT_EQ(loser.attrs["魔王戦の成績2"], "");
  EXPECT_EQ(loser.attrs["魔王戦ポイント"], "60");
  EXPECT_EQ(loser.attrs["精神レベル"], "4") << "1 and rank B's 3";
  EXPECT_EQ(loser.attrs["魔王戦獲得賞金"], "0");
  EXPECT_EQ(loser.attrs["寿命"], "20000");
  EXPECT_EQ(loser.attrs["MT"], "1");
  // The time-up: world type 15's 10 points before the save's 50, rank C's lifespan loss with
  // no draw (mental level 100 or more), the mental level by 0.7 and the points to 0.
  Member& late = saved.members["時切れ"];
  EXPECT_EQ(late.attrs["魔王戦の成績1"], "10");
  EXPECT_EQ(late.attrs["魔王戦のグレード1"], "C");
  EXPECT_EQ(late.attrs["魔王戦の成績2"], "50");
  EXPECT_EQ(late.attrs["魔王戦のグレード2"], "D");
  EXPECT_EQ(late.attrs["寿命"], "19000") << "20000 less rank C's 1000";
  EXPECT_EQ(late.attrs["精神レベル"], "84") << "120 x 0.7";
  EXPECT_EQ(late.attrs["魔王戦ポイント"], "0") << "the save's 50 is gone";
  EXPECT_EQ(late.attrs["魔王戦獲得賞金"], "2000");
  EXPECT_EQ(late.attrs["MT"], "6");
  EXPECT_EQ(saved.party["所持金"], "3000");
  EXPECT_TRUE(saved.beaten.empty()) << "nothing beaten";
}

}  // namespace
