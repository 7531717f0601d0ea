// Battles of the skills over the sample data (needs a display: runs under xvfb-run), from
// prepared saves: the party walks from the town onto a dungeon door and meets each battle by a
// step on the real dungeon's floor after the counters are set there, decide presses fight it
// out; the dungeon's main menu (decide with nothing ahead) saves afterwards with "セーブ".
// The title's keys come first (playtest::RunFromTitle): the town is on top from frame 3.
// The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/EffectActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"

namespace {

using playtest::PrepareSave;
using playtest::StackText;

using playtest::Hold;
using playtest::Tap;

// The dungeon's main menu (decide with nothing ahead), its last entry, "セーブ", its question
// and yes.
void SaveFromTheMainMenu(std::vector<KeyEvent>* keys, std::uint64_t at) {
  Tap(keys, at, "Z");
  Tap(keys, at + 10, "Up");
  Tap(keys, at + 20, "Z");
  Tap(keys, at + 80, "Z");
}

FightScene* Fight() { return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); }

// The enemy action codes of world 2's monsters that the battle code plays itself.
const std::set<std::string> kBuiltInNames = {"寿命ドレイン", "２回攻撃", "３回攻撃", "自爆", "超重力", "超混沌"};

// The notices' texts the battle showed (its information windows), each once.
std::set<std::string> NoticesSoFar(std::set<std::string>& notices) {
  if (FightScene* fight = Fight(); fight && fight->actions)
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* info = dynamic_cast<InfoWindowAction*>(a); info && info->GetWindow())
          notices.insert(*info->GetWindow()->elements.at(0)->ownedText);
  return notices;
}

TEST(SkillsPlayTest, WorldTwosMonstersUseTheBuiltInActions) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "world2");
  // A slow party of long life and little strength, so the enemies get their turns.
  const std::uint64_t fight = 101, won = 1909, end = 2024;
  ShellOptions o = playtest::SampleRun(dir.Path(), end, 11);
  // From the start cell (20, 10): eight cells right, then up onto the second door (28, 4) into
  // world 2's dungeon, where the held Up walks on; standing there the party gets no reach, no
  // notice, no chest drop and "EH" 1, and one more step meets the battle.
  Hold(&o.keys, 6, 30, "Right");
  Hold(&o.keys, 40, 34, "Up");
  o.counters.push_back(playtest::PlainEncounter(fight - 16, {{"BO", 0}, {"X", 0}}));
  Tap(&o.keys, fight - 5, "Up");
  for (std::uint64_t f = fight + 9; f < won - 5; f += 6) Tap(&o.keys, f, "Z");
  SaveFromTheMainMenu(&o.keys, won + 10);
  o.screenshots = {{160, playtest::ShotPath("skills-world2-notice.png")},
                   {won + 15, playtest::ShotPath("skills-world2-after.png")}};
  std::map<std::uint64_t, std::string> stacks;
  std::set<std::string> notices;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    stacks[frame] = StackText();
    NoticesSoFar(notices);
  };
  ASSERT_EQ(playtest::RunFromTitle(o, false, 3), 0);
  EXPECT_EQ(stacks[fight], "FIGHT DUNGEON TOWN");
  EXPECT_EQ(stacks[won + 5], "DUNGEON TOWN") << "a victory pops back to the dungeon";
  std::vector<std::string> builtIn;
  for (const std::string& n : notices)
    if (kBuiltInNames.count(n)) builtIn.push_back(n);
  EXPECT_FALSE(builtIn.empty()) << "world 2's monsters named a built-in action";
  EXPECT_TRUE(notices.count("寿命ドレイン"));

  // The save written after: the drain's thousand years are gone from somebody.
  pugi::xml_document doc;
  ASSERT_TRUE(playtest::ReadSave(dir, doc));
  pugi::xml_node party = doc.child("root").child("パーティデータ");
  EXPECT_STREQ(party.attribute("面").value(), "2");
  int drained = 0;
  for (pugi::xml_node c : party.child("パーティ").children("キャラクター"))
    drained += c.attribute("寿命").as_int() <= 19000 ? 1 : 0;
  EXPECT_GE(drained, 1);
}

// What a run of the skills save saw on each frame of the battle.
struct SkillSeen {
  std::map<std::uint64_t, std::string> stacks;
  std::map<std::uint64_t, bool> balloon;       // the skill balloon is up
  std::map<std::uint64_t, int> skillPopups;    // red numbers running (the skill's blow)
  std::map<std::uint64_t, int> strikePopups;   // strike numbers running
  std::map<std::uint64_t, int> strikesQueued;  // strike numbers queued or running at once
  std::map<std::uint64_t, std::string> skill;  // the chosen skill while the first member acts
};

TEST(SkillsPlayTest, TheThrowAndTheDoubleStrikeOfTheFirstMember) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "skills");
  // The first floor sets the party on its return circle: no to its question, then each of the
  // five battles is met by one step up after the counters (no reach, no chest drop, "EH" 1) are
  // set on the floor, 15 frames after the last victory. The first frames back on the floor:
  const std::vector<std::uint64_t> wins = {735, 1406, 1993, 2332, 2775};
  const std::uint64_t won = wins.back(), end = won + 111;
  ShellOptions o = playtest::SampleRun(dir.Path(), end, 5);
  const std::uint64_t door = playtest::WalkToDungeon(&o.keys, 6);
  Tap(&o.keys, door - 5, "X");
  // Down chooses the third command (the first member's "ボール投げ", the others' attack), Up
  // the second ("通常攻撃"); Z takes the marked enemy. The cycle starts on its second Down, so
  // the first member's first turn gets both Downs.
  const char* cycle[3] = {"Down", "Down", "Z"};
  int i = 1;
  std::uint64_t step = door + 5;
  for (std::size_t b = 0; b < wins.size(); ++b) {
    o.counters.push_back(playtest::PlainEncounter(step - 5, {{"BO", 0}, {"X", 0}}));
    Tap(&o.keys, step, "Up");
    for (std::uint64_t f = step + 14; f < wins[b] - 5; f += 6) Tap(&o.keys, f, f < 900 ? cycle[i++ % 3] : "Z");
    step = wins[b] + 10;
  }
  SaveFromTheMainMenu(&o.keys, won + 10);
  constexpr std::uint64_t kBalloonShot = 200, kThrowShot = 300, kFirstStrikeShot = 1195, kSecondStrikeShot = 1270;
  o.screenshots = {{kBalloonShot, playtest::ShotPath("skills-balloon.png")},
                   {kThrowShot, playtest::ShotPath("skills-throw-number.png")},
                   {kFirstStrikeShot, playtest::ShotPath("skills-first-strike.png")},
                   {kSecondStrikeShot, playtest::ShotPath("skills-second-strike.png")}};
  SkillSeen seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    seen.stacks[frame] = StackText();
    FightScene* f = Fight();
    if (!f || !f->actions) return;
    int red = 0, strikes = 0, queued = 0;
    for (const ActionManager::Queue* q : {&f->actions->main, &f->actions->parallel, &f->actions->ordered})
      for (Action* a : *q) {
        const bool running = q != &f->actions->ordered;
        if (auto* sprite = dynamic_cast<SpriteAction*>(a); sprite && running && sprite->name.rfind("吹き出し", 0) == 0)
          seen.balloon[frame] = true;
        if (auto* p = dynamic_cast<NumberPopupBase*>(a)) {
          if (p->colour == 0xaaccee) {
            ++queued;
            strikes += running;
          }
          red += running && p->colour == 0xff0000;
        }
      }
    seen.skillPopups[frame] = red;
    seen.strikePopups[frame] = strikes;
    seen.strikesQueued[frame] = queued;
    if (f->actingUnit && f->chosenSkill && f->actingUnit == GameSystem::Instance()->party->party.front())
      seen.skill[frame] = f->chosenSkill->name;
  };
  ASSERT_EQ(playtest::RunFromTitle(o, false, 3), 0);
  // Every battle of the run ends in a victory: the dungeon comes back, never the game over.
  int battles = 0;
  std::string last;
  for (const auto& [f, stack] : seen.stacks) {
    if (stack != last && last.rfind("FIGHT", 0) == 0) {
      EXPECT_EQ(stack, "DUNGEON TOWN") << f;
      ++battles;
    }
    last = stack;
  }
  EXPECT_EQ(battles, 5);
  EXPECT_EQ(seen.stacks[won + 5], "DUNGEON TOWN");

  // The throw: chosen, its balloon, then its number.
  std::uint64_t chosen = 0, balloon = 0, number = 0, twice = 0;
  for (const auto& [f, name] : seen.skill)
    if (!chosen && name == "ボール投げ") chosen = f;
  ASSERT_GT(chosen, 0u) << "the first member used ボール投げ";
  for (const auto& [f, up] : seen.balloon)
    if (!balloon && up && f > chosen) balloon = f;
  ASSERT_GT(balloon, chosen);
  for (const auto& [f, n] : seen.skillPopups)
    if (!number && n > 0 && f > balloon) number = f;
  ASSERT_GT(number, balloon);
  EXPECT_LT(number, balloon + 150) << "the throw's number follows its balloon";
  // The double-strike sword: one attack queues two strike numbers.
  for (const auto& [f, n] : seen.strikesQueued)
    if (!twice && n >= 2) twice = f;
  ASSERT_GT(twice, number) << "a later attack strikes twice";
  EXPECT_TRUE(seen.balloon[kBalloonShot]);
  EXPECT_GT(seen.skillPopups[kThrowShot], 0);
  EXPECT_GT(seen.strikePopups[kFirstStrikeShot], 0);
  EXPECT_GT(seen.strikePopups[kSecondStrikeShot], 0);

  // The save written after: every command and the skill cost lifespan.
  pugi::xml_document doc;
  ASSERT_TRUE(playtest::ReadSave(dir, doc));
  pugi::xml_node first = doc.child("root").child("パーティデータ").child("パーティ").child("キャラクター");
  EXPECT_STREQ(first.attribute("名前").value(), "一郎");
  const int lifespan = first.attribute("寿命").as_int();
  EXPECT_LT(lifespan, 20000);
  EXPECT_EQ((20000 - lifespan) % 5, 0) << "five a command";
}

}  // namespace
