// The demon-king world through the whole shell (needs a display: runs under xvfb-run), from the
// prepared save "demon" ("RE" 3, "LIM" 1). The key-file journey (demon.keys, also run by the game
// binary as play.demon.headless) opens it twice on floor 1: the first visit leaves through
// "やめる", the second looks at the record table, refuses the companion and the member with 20
// trips, sends the one with 19 to the demon king and ends with a save from the main menu, which
// is read back. A second run drives its own keys and pins the generator while the town is on
// top; its member beats the demon king and keeps the win's results. The screenshots stay in the
// build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/LzssCodec.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "staging/BossIntroScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::FirstWith;
using playtest::Hold;
using playtest::StackText;
using playtest::Tap;

struct Seen {
  std::string stack;
  int state = -1;
  int row = -1, member = -1;  // the selection's cursor row and member cursor
  int offered[3] = {-1, -1, -1};
  std::string mmp2;  // the third member's "MMP"
  int mt[4] = {-1, -1, -1, -1};
  int mlo[4] = {-1, -1, -1, -1};
  int grade = -1;      // the battle's "MR"
  std::string result;  // the member's newest result points
  std::string letter;  // and its grade letter
  int spirit = -1, points = -1, prize = -1, items = -1;
  std::string job;
};

std::map<std::uint64_t, Seen> Watch(ShellOptions& o) {
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    s.stack = StackText();
    if (auto* intro = dynamic_cast<BossIntroScene*>(SceneManager::Instance()->Find("BOSSINTRO"))) {
      s.state = intro->State();
      s.row = intro->cursorRow;
      s.member = intro->memberCursor;
      for (int i = 0; i < 3; ++i) s.offered[i] = intro->offered[i];
    }
    PartyManager* party = GameSystem::Instance()->party;
    if (!party) return;
    for (int i = 0; i < 4 && i < static_cast<int>(party->party.size()); ++i) {
      s.mt[i] = party->party[static_cast<std::size_t>(i)]->GetInt(attr::kMt);
      s.mlo[i] = party->party[static_cast<std::size_t>(i)]->GetInt(attr::kMlo);
    }
    s.grade = party->GetCounter("MR");
    if (party->party.size() > 2) {
      Character* sent = party->party[2];
      s.result = sent->GetString(attr::kDemonKingResult1);
      s.letter = sent->GetString(attr::kDemonKingGrade1);
      s.spirit = sent->GetInt(attr::kSpiritLevel);
      s.points = sent->GetInt(attr::kDemonKingPoints);
      s.prize = sent->GetInt(attr::kDemonKingPrize);
      s.items = static_cast<int>(sent->GetItemCount());
      s.job = sent->GetString(attr::kCurrentJob);
    }
    if (party->party.size() > 2) s.mmp2 = party->party[2]->GetString(attr::kMmp);
  };
  return seen;
}

// The key file's generator hooks, as its first comment and the ctest entry give them: the fixed
// value 2250 from the town on brings the first encounter's intro (frame 172), released the frame
// after; pinned again before the dungeon comes back from the first visit (its counters are drawn
// then) for the second intro (frame 628), released the frame after.
const char* const kJourneyDraws[] = {"19:fixed=2250", "173:fixed=-1", "515:fixed=2250", "629:fixed=-1"};
constexpr std::int64_t kJourneyFrames = 4875, kJourneySeed = 7;

std::string SaveFile(const testsupport::ScratchFolder& dir) { return dir.Path() + "/Quorvantis/qarn/save/qarn.sav"; }

// The save's members by 名前, each with its attributes.
std::map<std::string, std::map<std::string, std::string>> ReadMembers(const testsupport::ScratchFolder& dir) {
  std::map<std::string, std::map<std::string, std::string>> members;
  auto file = platform::ReadWholeFile(SaveFile(dir));
  EXPECT_TRUE(file) << "no save file";
  if (!file) return members;
  ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
  pugi::xml_document doc;
  std::string error;
  EXPECT_TRUE(ParseXmlBytes(doc, text.view(), &error)) << error;
  for (pugi::xml_node c : doc.child("root").child("パーティデータ").child("パーティ").children("キャラクター"))
    for (pugi::xml_attribute a : c.attributes()) members[c.attribute("名前").value()][a.name()] = a.value();
  return members;
}

TEST(DemonWorldPlayTest, KeyFileJourneyQuitsThenTripsToTheDemonKingAndSaves) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "demon");
  ShellOptions o = playtest::SampleRun(dir.Path(), kJourneyFrames, kJourneySeed);
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/demon.keys", &o.keys, &error)) << error;
  std::vector<const char*> argv = {"qarn"};
  for (const char* hook : kJourneyDraws) argv.insert(argv.end(), {"--draws", hook});
  ShellOptions hooks;
  ASSERT_EQ(ParseShellOptions(static_cast<int>(argv.size()), argv.data(), &hooks, &error), 0) << error;
  o.draws = hooks.draws;
  o.screenshots = {{1060, playtest::ShotPath("demon-keys-table.png")},
                   {1145, playtest::ShotPath("demon-keys-member.png")},
                   {1230, playtest::ShotPath("demon-keys-danger.png")}};
  auto seen = Watch(o);
  ASSERT_EQ(RunShell(o), 0);

  // The first visit: the intro on the first step on floor 1, up from the cards to "やめる",
  // back on the floor with one rest point each and no trip.
  const std::uint64_t first = FirstWith(seen, 0, "BOSSINTRO DUNGEON TOWN");
  EXPECT_EQ(first, 172u);
  EXPECT_EQ(seen[485].state, BossIntroScene::kSelect);
  EXPECT_EQ(seen[511].state, BossIntroScene::kQuit);
  const std::uint64_t left = FirstWith(seen, first, "DUNGEON TOWN");
  EXPECT_EQ(left, 527u);
  const int mlo0[4] = {0, 2, 3, 1};  // as saved
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[left].mlo[i], std::min(mlo0[i] + 1, 4)) << i;
    EXPECT_EQ(seen[left].mt[i], seen[first].mt[i]) << i;
  }

  // The second visit: the record table from row 1 and back to the same three cards.
  const std::uint64_t second = FirstWith(seen, left, "BOSSINTRO DUNGEON TOWN");
  EXPECT_EQ(second, 628u);
  EXPECT_EQ(seen[1016].state, BossIntroScene::kTableShown);
  EXPECT_EQ(seen[1080].state, BossIntroScene::kSelect);
  EXPECT_EQ(seen[1080].row, 1) << "back on the record table's line";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[1080].offered[i], seen[990].offered[i]) << "the cards are kept";
  // The companion and the member with 20 trips are refused and change nothing.
  EXPECT_EQ(seen[1145].state, BossIntroScene::kMember);
  EXPECT_EQ(seen[1145].member, 1);
  EXPECT_EQ(seen[1165].state, BossIntroScene::kMember);
  EXPECT_EQ(seen[1165].member, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[1165].mlo[i], seen[left].mlo[i]) << i;
  const std::uint64_t trip = FirstWith(seen, 1165, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kWalk);
  EXPECT_EQ(trip, 1186u) << "the member with 19 trips goes";
  EXPECT_NE(FirstWith(seen, trip, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kRoomChanged), 0u);
  const std::uint64_t king = FirstWith(seen, trip, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kKingRoom);
  EXPECT_EQ(king, 3476u);
  // After the demon king's room the VS screen and the battle, which this seed's odds do not make
  // a win: state 101 with its page, a key, and the floor again.
  const std::uint64_t battle = FirstWith(seen, king, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kBattleRunning);
  EXPECT_EQ(battle, 3829u);
  EXPECT_NE(seen[battle].grade, 1);
  EXPECT_NE(FirstWith(seen, battle, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kLost), 0u);
  const std::uint64_t back = FirstWith(seen, king, "DUNGEON TOWN");
  EXPECT_EQ(back, 4667u);

  // Saved from the main menu on the floor; X on the answer ended the game.
  EXPECT_EQ(seen.rbegin()->second.stack, "");
  auto members = ReadMembers(dir);
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members["十九"]["MT"], "20") << "the member's trip";
  EXPECT_EQ(members["十九"]["MLO"], "0");
  EXPECT_NE(members["十九"]["MMP"], "150") << "a new MMP";
  EXPECT_EQ(members["十九"]["MMP"], seen[trip].mmp2);
  EXPECT_EQ(members["連れ"]["MLO"], "2") << "two rest points";
  EXPECT_EQ(members["満了"]["MLO"], "4") << "at most 4";
  EXPECT_EQ(members["新人"]["MLO"], "3");
  EXPECT_EQ(members["連れ"]["MT"], "0") << "refused: unchanged";
  EXPECT_EQ(members["満了"]["MT"], "20");
  EXPECT_EQ(members["新人"]["MT"], "0");
}

// The generator's fixed value 2250 while the town is on top leads into the intro on floor 1
// (as in the dungeon's own journey); it is released as the intro opens, so the offer, the
// plan and the walk draw from seed 7.
TEST(DemonWorldPlayTest, RefusalsThenATripThatEndsBackOnTheFloor) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "demon");
  ShellOptions o = playtest::SampleRun(dir.Path(), 4200, 7);
  Hold(&o.keys, 6, 32, "Up");
  Hold(&o.keys, 39, 22, "Right");
  Hold(&o.keys, 70, 4, "Down");
  Tap(&o.keys, 720, "Z");  // the first card
  Tap(&o.keys, 740, "Z");  // the companion: refused
  Tap(&o.keys, 760, "Down");
  Tap(&o.keys, 780, "Z");  // 20 trips: refused
  Tap(&o.keys, 800, "Down");
  Tap(&o.keys, 820, "Z");  // 19 trips: goes
  const char* const ways[4] = {"Up", "Right", "Down", "Left"};
  for (int i = 0; i < 22; ++i) Hold(&o.keys, 1000 + 140 * i, 120, ways[i % 4]);
  o.screenshots = {{700, playtest::ShotPath("demon-cards.png")},   {810, playtest::ShotPath("demon-member.png")},
                   {1000, playtest::ShotPath("demon-walk.png")},   {1120, playtest::ShotPath("demon-king-room.png")},
                   {1340, playtest::ShotPath("demon-versus.png")}, {1520, playtest::ShotPath("demon-speech.png")},
                   {1720, playtest::ShotPath("demon-clash.png")},  {2080, playtest::ShotPath("demon-shatter.png")},
                   {2160, playtest::ShotPath("demon-win.png")},    {2300, playtest::ShotPath("demon-table.png")}};
  auto seen = Watch(o);
  auto watch = o.onFrame;
  o.onFrame = [watch](std::uint64_t frame, const platform::Window& w) {
    const std::string stack = StackText();
    if (stack.rfind("TOWN", 0) == 0) GameSystem::Instance()->random->fixedValue = 2250;
    if (stack.rfind("BOSSINTRO", 0) == 0) GameSystem::Instance()->random->fixedValue = -1;
    watch(frame, w);
  };
  ASSERT_EQ(playtest::RunFromTitle(o, false, 3), 0);

  const std::uint64_t intro = FirstWith(seen, 60, "BOSSINTRO DUNGEON TOWN");
  ASSERT_NE(intro, 0u);
  EXPECT_LT(intro, 200u);
  EXPECT_EQ(seen[700].state, BossIntroScene::kSelect) << "the opening is over";
  EXPECT_EQ(seen[790].state, BossIntroScene::kMember) << "two refusals keep the choice";
  EXPECT_EQ(seen[790].mt[1], 20);
  const std::uint64_t trip = FirstWith(seen, 820, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kWalk);
  ASSERT_NE(trip, 0u) << "the member with 19 trips goes";
  EXPECT_EQ(seen[trip].mt[2], 20) << "the trip raises it";
  EXPECT_EQ(seen[trip].mlo[2], 0);
  EXPECT_EQ(seen[trip].mlo[0], 1) << "the companion rests";
  EXPECT_EQ(seen[trip].mlo[1], 3);
  EXPECT_EQ(seen[trip].mlo[3], 2);
  EXPECT_EQ(seen[trip].mt[0], 0);
  EXPECT_EQ(seen[trip].mt[1], 20);
  const std::uint64_t back = FirstWith(seen, trip, "DUNGEON TOWN");
  ASSERT_NE(back, 0u) << "the trip ends, by the time or by the demon king";
  // Seed 7 marks an exit early: the demon king's room, the VS screen, the battle, and the
  // floor again.
  const std::uint64_t king = FirstWith(seen, trip, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kKingRoom);
  ASSERT_NE(king, 0u);
  EXPECT_GT(back, king);
  // Mental level 20 against テンチュル (rank B, level 18): the seed's draw is a win. The record
  // table's new entry blinks after it, and the member keeps the win's results; having no
  // destined job, it stays jobless at its level.
  const std::uint64_t battle = FirstWith(seen, king, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kBattleRunning);
  ASSERT_NE(battle, 0u);
  EXPECT_EQ(seen[battle].grade, 1);
  const std::uint64_t blink = FirstWith(seen, battle, "BOSSINTRO DUNGEON TOWN", BossIntroScene::kNewEntryBlink);
  ASSERT_NE(blink, 0u);
  EXPECT_LT(blink, back);
  EXPECT_EQ(seen[king].result, "80") << "the save's history before the battle";
  const Seen& end = seen[back];
  EXPECT_EQ(end.result, "100");
  EXPECT_EQ(end.letter, "B");
  EXPECT_EQ(end.spirit, 30);
  EXPECT_EQ(end.points, 200);
  EXPECT_EQ(end.prize, 300 + 10000);
  EXPECT_EQ(end.items, 1) << "the drop";
  EXPECT_EQ(end.job, "無職");
}

}  // namespace
