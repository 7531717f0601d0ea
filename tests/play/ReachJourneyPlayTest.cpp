// The reach journeys through the whole shell with the key files kept beside this test (needs a
// display: runs under xvfb-run), run as the game binary runs them (tests/play/reach-*.keys name
// the replay command, and CMakeLists.txt declares the same runs as key journeys): the prepared
// strong party, a battle of the real dungeon's first floor with the outcome set by --counters
// while the party stands there, the presses of the key file, the save afterwards. Checked: the
// scene stack, the counters on the way and the counters of the save file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/Action.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Seen {
  std::map<std::uint64_t, std::string> stacks;
  std::map<std::uint64_t, std::map<std::string, std::int32_t>> counters;
  bool threeEqual = false, fled = false;
};

// Runs the key file as run-keys.sh runs it, with the hooks of its replay command.
Seen RunKeys(const testsupport::ScratchFolder& dir, const std::string& keys, std::int64_t frames,
             const std::vector<const char*>& hooks) {
  playtest::PrepareSave(dir, "win");
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, 3);
  std::string error;
  EXPECT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/" + keys, &o.keys, &error)) << error;
  std::vector<const char*> args{"qarn"};
  args.insert(args.end(), hooks.begin(), hooks.end());
  EXPECT_EQ(ParseShellOptions(static_cast<int>(args.size()), args.data(), &o, &error), 0) << error;
  o.screenshots = {{300, playtest::ShotPath(keys.substr(0, keys.find('.')) + "-300.png")}};
  Seen seen;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    seen.stacks[frame] = playtest::StackText();
    PartyManager* party = GameSystem::Instance()->party;
    if (!party) return;
    for (const char* key : {"RE", "RT", "PO"}) seen.counters[frame][key] = party->GetCounter(key);
    auto* fight = dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT"));
    if (!fight || seen.stacks[frame].rfind("FIGHT", 0) != 0) return;
    std::map<std::string, int> digits;
    for (Action* a : fight->stickySprites) ++digits[a->name];
    for (const auto& [name, count] : digits) seen.threeEqual = seen.threeEqual || count >= 3;
    if (fight->targetUnit && fight->targetUnit->mirrored) seen.fled = true;
  };
  EXPECT_EQ(RunShell(o), 0);
  return seen;
}

// The counters of the save file.
std::map<std::string, std::string> SavedCounters(const testsupport::ScratchFolder& dir) {
  std::map<std::string, std::string> out;
  pugi::xml_document doc;
  for (pugi::xml_attribute a : playtest::SavedRoot(dir, doc).child("パーティデータ").attributes())
    out[a.name()] = a.value();
  return out;
}

// The first frame from which the stack reads so, or 0.
std::uint64_t FirstStack(const Seen& seen, std::uint64_t from, const std::string& stack) {
  return playtest::FirstFrame(seen.stacks, from, [&](const std::string& s) { return s == stack; });
}

TEST(ReachJourneyPlayTest, TheVsReachWithTheStarGroupEndsInTheHitAndStarRush) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  const Seen seen = RunKeys(dir, "reach-vs.keys", 2090, {"--counters", "105:RE=1,RA=1,SG=1,YE=0,TF=0,EH=1,X=162000"});
  const std::uint64_t fight = FirstStack(seen, 0, "FIGHT DUNGEON TOWN");
  ASSERT_NE(fight, 0u);
  const std::uint64_t back = FirstStack(seen, fight, "DUNGEON TOWN");
  ASSERT_GT(back, fight) << "the battle is won";
  EXPECT_EQ(FirstStack(seen, back, "FIGHT DUNGEON TOWN"), 0u) << "no second battle";
  EXPECT_TRUE(seen.threeEqual) << "three equal digits";
  EXPECT_EQ(seen.counters.at(back).at("RT"), 3);
  EXPECT_EQ(SavedCounters(dir)["RT"], "3") << "STAR RUSH kept in the save";
}

TEST(ReachJourneyPlayTest, TheMashHammeredWithALuckyDrawEndsInTheHit) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  const Seen seen = RunKeys(dir, "reach-mash-hit.keys", 1521,
                            {"--counters", "105:RE=4,RA=9,SG=0,YE=0,TF=0,EH=1,X=162000", "--draws", "845:fixed=6",
                             "--draws", "1085:fixed=-1"});
  const std::uint64_t fight = FirstStack(seen, 0, "FIGHT DUNGEON TOWN");
  ASSERT_NE(fight, 0u);
  std::uint64_t firstPress = 0;
  for (const auto& [frame, c] : seen.counters)
    if (frame > fight && c.at("PO") > 0) {
      firstPress = frame;
      break;
    }
  ASSERT_NE(firstPress, 0u) << "the mash counted presses";
  EXPECT_EQ(seen.counters.at(firstPress).at("RE"), 1) << "the first lucky press makes the hit";
  EXPECT_EQ(seen.counters.at(firstPress - 1).at("RE"), 5) << "the miss until then";
  const std::uint64_t back = FirstStack(seen, fight, "DUNGEON TOWN");
  ASSERT_GT(back, fight);
  EXPECT_GE(seen.counters.at(back).at("PO"), 20) << "a press every six frames for five seconds";
  EXPECT_TRUE(seen.threeEqual);
  EXPECT_EQ(SavedCounters(dir)["RT"], "3");
}

TEST(ReachJourneyPlayTest, TheMashLeftAloneEndsInTheLaughingMiss) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  const Seen seen = RunKeys(dir, "reach-mash-miss.keys", 1466,
                            {"--counters", "105:RE=4,RA=9,SG=0,YE=0,TF=0,EH=1,X=162000", "--draws", "845:fixed=6",
                             "--draws", "1085:fixed=-1"});
  const std::uint64_t fight = FirstStack(seen, 0, "FIGHT DUNGEON TOWN");
  ASSERT_NE(fight, 0u);
  const std::uint64_t back = FirstStack(seen, fight, "DUNGEON TOWN");
  ASSERT_GT(back, fight) << "the enemy that ran falls in the end";
  EXPECT_EQ(seen.counters.at(back).at("PO"), 0) << "no press over the mash";
  // The floor draws the next battle's outcome as it comes back: the miss is the battle's last frame.
  EXPECT_EQ(seen.counters.at(back - 1).at("RE"), 5);
  EXPECT_TRUE(seen.fled) << "the laughing miss: the enemy ran";
  EXPECT_NE(SavedCounters(dir)["RT"], "3") << "no STAR RUSH";
}

}  // namespace
