// The star battles through the whole shell (needs a display: runs under xvfb-run): the strong
// party of a prepared save stands on floor 1, the --counters hook sets the drawn outcome and
// one step brings the battle. "YE" 19 with "RE" 1 and "STAR" 3 is the star battle against
// 904 ending in three sevens and STAR RUSH; "RT" 1 with "ROUND" 5 is the star-chance battle.
// The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "staging/FightStar2Scene.h"
#include "staging/FightStarScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

using playtest::PrepareSave;
using playtest::StackText;

using playtest::Hold;
using playtest::Tap;

// The title continues the save (RunJourney puts its keys first; the town is on top from
// frame 3), then the walk onto the dungeon door; the party stands on floor 1 from frame 60.
int RunJourney(const ShellOptions& o) { return playtest::RunFromTitle(o, false, 3); }
void KeysToTheDungeon(std::vector<KeyEvent>* keys) {
  Hold(keys, 6, 32, "Up");
  Hold(keys, 39, 22, "Right");
}

struct Seen {
  std::map<std::uint64_t, std::string> stacks;
  std::map<std::uint64_t, std::vector<std::string>> shown;
  std::map<std::uint64_t, std::map<std::string, std::int32_t>> counters;
  std::string enemy;
  Character* panelMember = nullptr;
  Character* actor = nullptr;

  std::uint64_t FirstShowing(const std::string& picture) const {
    for (const auto& [frame, names] : shown)
      if (std::count(names.begin(), names.end(), picture) > 0) return frame;
    return 0;
  }
  std::uint64_t FirstStack(std::uint64_t from, const std::string& stack) const {
    for (auto it = stacks.lower_bound(from); it != stacks.end(); ++it)
      if (it->second == stack) return it->first;
    return 0;
  }
};

void Watch(ShellOptions& o, Seen& seen) {
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    seen.stacks[frame] = StackText();
    if (PartyManager* party = GameSystem::Instance()->party)
      for (const char* key : {"RT", "ROUND", "EXP", "SR", "LIM", "GMO"})
        seen.counters[frame][key] = party->GetCounter(key);
    const auto& stack = SceneManager::Instance()->Stack();
    if (stack.empty()) return;
    auto* fight = dynamic_cast<FightScene*>(SceneManager::Instance()->Find(stack.front()));
    if (!fight || !fight->actions) return;
    if (fight->targetUnit) seen.enemy = fight->targetUnit->GetString(attr::kName);
    seen.actor = fight->actingUnit;
    if (auto* star = dynamic_cast<FightStarScene*>(fight); star && star->singlePanel)
      seen.panelMember = star->singlePanel->Member();
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* sprite = dynamic_cast<SpriteAction*>(a)) seen.shown[frame].push_back(sprite->name);
  };
}

TEST(StarBattlePlayTest, AStarNoticeBringsTheStarBattleAndStarRush) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir);
  ShellOptions o = playtest::SampleRun(dir.Path(), 1200, 7);
  KeysToTheDungeon(&o.keys);
  std::string error;
  ASSERT_EQ(ParseShellOptions(3, std::vector<const char*>{"qarn", "--counters", "64:YE=19,RE=1,STAR=3,EH=1"}.data(), &o,
                              &error),
            0)
      << error;
  Hold(&o.keys, 70, 8, "Up");  // one step
  o.screenshots = {{400, playtest::ShotPath("star-battle.png")}};
  Seen seen;
  Watch(o, seen);
  ASSERT_EQ(RunJourney(o), 0);

  const std::uint64_t star = seen.FirstStack(60, "FIGHTSTAR DUNGEON TOWN");
  ASSERT_NE(star, 0u) << "the door closes on the star battle";
  EXPECT_EQ(seen.enemy, "ほしのこ4") << "901 + \"STAR\" 3";
  ASSERT_NE(seen.actor, nullptr);
  EXPECT_EQ(seen.panelMember, seen.actor) << "the one-member panel shows the actor";
  const std::uint64_t sevens = seen.FirstShowing("７.png");
  EXPECT_GT(sevens, star) << "three sevens";
  const std::uint64_t entry = seen.FirstShowing("ＳＴＡＲ　ＲＵＳＨ突入.png");
  EXPECT_GT(entry, sevens) << "then STAR RUSH";
  const std::uint64_t back = seen.FirstStack(star, "DUNGEON TOWN");
  ASSERT_NE(back, 0u) << "the default pop resumes the dungeon";
  EXPECT_EQ(seen.counters[back]["RT"], 3);
  EXPECT_EQ(seen.counters[back]["ROUND"], 0);
}

TEST(StarBattlePlayTest, TheStarChanceBattleEndsTheRushAndPaysOut) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  struct Case {
    const char* name;
    int stars;  // the members' "星の数"
    bool won;
  } cases[] = {{"no stars", 0, false}, {"ten stars", 10, true}};
  for (const Case& c : cases) {
    testsupport::ScratchFolder dir;
    PrepareSave(dir);
    ShellOptions o = playtest::SampleRun(dir.Path(), 1400, 7);
    KeysToTheDungeon(&o.keys);
    o.counters.push_back({64, {{"RT", 1}, {"ROUND", 5}, {"EXP", 7}, {"SR", 0}, {"LIM", 500}, {"EH", 1}}});
    Hold(&o.keys, 70, 8, "Up");                                 // one step
    for (int f = 100; f < 1300; f += 10) Tap(&o.keys, f, "Z");  // the button prompt, the level-up pages
    o.screenshots = {{700, playtest::ShotPath(std::string("star-chance-") + (c.won ? "won" : "lost") + ".png")}};
    Seen seen;
    Watch(o, seen);
    bool starsSet = false;
    auto watch = o.onFrame;
    o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
      if (!starsSet && frame == 64 && GameSystem::Instance()->party) {
        for (Character* m : GameSystem::Instance()->party->party) m->SetInt(attr::kStars, c.stars);
        starsSet = true;
      }
      watch(frame, w);
    };
    ASSERT_EQ(RunJourney(o), 0) << c.name;
    const std::uint64_t chance = seen.FirstStack(60, "FIGHTSTAR2 DUNGEON TOWN");
    ASSERT_NE(chance, 0u) << c.name;
    const std::uint64_t back = seen.FirstStack(chance, "DUNGEON TOWN");
    ASSERT_NE(back, 0u) << c.name << ": the default pop resumes the dungeon";
    if (c.won) {
      EXPECT_GT(seen.FirstShowing("ＳＴＡＲ　ＲＵＳＨ継続.png"), chance) << c.name;
      EXPECT_GT(seen.counters[back]["RT"], 0) << c.name;
      EXPECT_EQ(seen.counters[back]["ROUND"], 0) << c.name;
      EXPECT_EQ(seen.counters[back]["LIM"], 435) << c.name;
    } else {
      EXPECT_GT(seen.FirstShowing("敗北….png"), chance) << c.name;
      EXPECT_GT(seen.FirstShowing("ＳＴＡＲ　ＲＵＳＨ終了.png"), chance) << c.name;
      EXPECT_EQ(seen.counters[back]["RT"], 0) << c.name;
      EXPECT_LT(seen.counters[back]["EXP"], 7) << c.name << ": paid out";
    }
  }
}

}  // namespace
