// World 3's monsters with their own skills and attacks, in-process (needs a display: runs under
// xvfb-run), from the armoured party's prepared save with the key file tests/play/world3.keys,
// whose battle is met in the real dungeon by a step after the counters are set on the floor:
// with seed 143 the notices of a breath, a confusion strike, a heal, a critical strike, a
// spell, a stone strike and a big swing, the dragon armour's half of the breath and an enemy
// healed; with seed 21 the armour that leaves the felled first member 1 HP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"

namespace {

struct Outcome {
  std::set<std::string> notices;
  std::map<std::uint64_t, std::vector<std::pair<std::int32_t, std::string>>> party;  // HP and 状態 by frame
  std::map<Character*, std::int32_t> enemyHp;
  bool enemyHealed = false;
};

// Runs the key file as its ctest entries run it, with the counters their hook sets on the floor.
Outcome Play(std::int64_t seed, std::int64_t frames) {
  Outcome run;
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "world3");
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  o.counters.push_back(playtest::PlainEncounter(80, {{"BO", 0}, {"X", 0}}));
  std::string error;
  EXPECT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/world3.keys", &o.keys, &error)) << error;
  o.onFrame = [&run](std::uint64_t frame, const platform::Window&) {
    if (PartyManager* party = GameSystem::Instance()->party)
      for (Character* c : party->party) run.party[frame].push_back({c->GetInt(attr::kHp), c->GetString(attr::kStatus)});
    auto* fight = dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT"));
    if (!fight || !fight->actions) return;
    for (Character* e : fight->liveEnemies) {
      const std::int32_t hp = e->GetInt(attr::kHp);
      if (run.enemyHp.count(e)) run.enemyHealed |= hp > run.enemyHp[e];
      run.enemyHp[e] = hp;
    }
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* info = dynamic_cast<InfoWindowAction*>(a); info && info->GetWindow())
          run.notices.insert(*info->GetWindow()->elements.at(0)->ownedText);
  };
  EXPECT_EQ(RunShell(o), 0);
  return run;
}

TEST(WorldThreePlayTest, TheMonstersBreatheStrikeWithAilmentsHealCastSwingAndStrikeCritically) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Outcome run = Play(143, 4800);
  for (const char* name : {"火の息", "混乱攻撃", "シゲロ", "クリティカルヒット", "ナスラ", "石化攻撃", "大振り"})
    EXPECT_EQ(run.notices.count(name), 1u) << name;
  // The first breath (at 3283): 30 to every living member, 15 through the dragon armour (the
  // second member).
  ASSERT_EQ(run.party[3280].size(), 4u);
  EXPECT_EQ(run.party[3280][1].first - run.party[3420][1].first, 15);
  EXPECT_EQ(run.party[3280][2].first - run.party[3420][2].first, 30);
  EXPECT_EQ(run.party[1345][0].second, "混") << "the confusion strike";
  EXPECT_TRUE(run.enemyHealed) << "シゲロ on its own side";
}

TEST(WorldThreePlayTest, TheArmourOfSurvivalLeavesTheFelledMemberOneHp) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Outcome run = Play(21, 1210);
  ASSERT_EQ(run.party[1120].size(), 4u);
  EXPECT_EQ(run.party[1120][0].first, 15);
  EXPECT_EQ(run.party[1150][0].first, 1) << "the blow of 60 would have felled it";
  EXPECT_EQ(run.party[1150][0].second, "毒");
}

}  // namespace
