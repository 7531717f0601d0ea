// Battles fought by menu keys over the sample data (needs a display: runs under xvfb-run):
// a prepared save, the keys from the title through the town's dungeon door onto floor 1,
// where the counters hook sets the battle's pre-drawn result (the floor draws its own on
// entry) and one step up meets "FIGHT", then Up ("通常攻撃") and Z (the target) by turns. The
// reel digits, the reach and its ending, an item used on a member and an escape. The
// screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

using playtest::StackText;

std::string BuildDir() { return QARN_BINARY_DIR; }

FightScene* Fight() { return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); }

// The way to the battle as the battle play tests take it: the title continues the save (its
// keys come first, see RunJourney; the town is on top from frame 3), the walk onto the dungeon
// door letting the key go as the door is taken (so it takes no step on the floor behind), the
// counters hook and one step up; "FIGHT" is on top from kEncounter, and once its 40-frame
// opening zoom is over the battle proper counts from kFight.
constexpr std::uint64_t kWalk = 6;
constexpr std::uint64_t kStep = kWalk + 66;
constexpr std::uint64_t kEncounter = kStep + 5;
constexpr std::uint64_t kFight = kEncounter + 40;

// A battle's pre-drawn result ("RE", "RA", "SG", "TF", "X"...), set on the floor just before
// the step, whose encounter it makes due.
using Outcome = std::vector<std::pair<std::string, std::int32_t>>;

// What a run saw, frame by frame.
struct Seen {
  std::map<std::uint64_t, std::string> stacks;
  std::map<std::uint64_t, std::vector<int>> digits;         // the reel digit list
  std::map<std::uint64_t, std::vector<std::string>> shown;  // pictures of the sprites running
  std::map<std::uint64_t, int> enemies;
  std::map<std::uint64_t, std::vector<std::int32_t>> hp;  // the members' HP
  std::map<std::uint64_t, int> items;                     // the first member's items

  // The first frame from which the condition holds, or 0.
  template <class F>
  std::uint64_t First(const F& holds) const {
    for (const auto& [frame, stack] : stacks)
      if (holds(frame)) return frame;
    return 0;
  }
  bool Shows(std::uint64_t frame, const std::string& picture) const {
    auto it = shown.find(frame);
    return it != shown.end() && std::count(it->second.begin(), it->second.end(), picture) > 0;
  }
};

struct Journey;
int RunJourney(const Journey& j);

struct Journey {
  testsupport::ScratchFolder dir;
  ShellOptions options;
  Seen seen;

  Journey(const std::string& save, Outcome outcome, std::uint64_t frames,
          const std::vector<std::pair<std::uint64_t, std::string>>& taps) {
    playtest::PrepareSave(dir, save);
    std::string text;
    auto line = [&](std::uint64_t frame, const std::string& key) {
      text += std::to_string(frame) + " " + key + " down\n" + std::to_string(frame + 1) + " " + key + " up\n";
    };
    line(kStep, "Up");
    for (const auto& [frame, key] : taps) line(frame, key);
    dir.Write(save + ".keys", text);
    options.dataDir = BuildDir() + "/sample-data";
    options.saveDir = dir.Path();
    options.fixedStep = true;
    options.frames = static_cast<std::int64_t>(frames);
    options.seed = 7;
    outcome.push_back({"EH", 1});
    options.counters.push_back({kStep - 1, outcome});
    std::string error;
    EXPECT_TRUE(ReadKeyFile(dir.Native(save + ".keys"), &options.keys, &error)) << error;
    playtest::Hold(&options.keys, kWalk, 32, "Up");
    playtest::Hold(&options.keys, kWalk + 33, 22, "Right");
    std::stable_sort(options.keys.begin(), options.keys.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    options.onFrame = [this](std::uint64_t frame, const platform::Window&) { Watch(frame); };
  }

  void Watch(std::uint64_t frame) {
    // The battle draws from the seed's first value on, whatever the way there drew.
    if (frame + 1 == kEncounter) *GameSystem::Instance()->random = RandomGenerator(7);
    seen.stacks[frame] = StackText();
    if (PartyManager* party = GameSystem::Instance()->party) {
      for (Character* m : party->party) seen.hp[frame].push_back(m->GetInt(attr::kHp));
      if (!party->party.empty()) seen.items[frame] = static_cast<int>(party->party.front()->GetItemCount());
    }
    FightScene* fight = Fight();
    if (!fight || !fight->actions || seen.stacks[frame].rfind("FIGHT", 0) != 0) return;
    seen.digits[frame].assign(fight->reelDigits.begin(), fight->reelDigits.end());
    seen.enemies[frame] = static_cast<int>(fight->liveEnemies.size());
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* sprite = dynamic_cast<SpriteAction*>(a)) seen.shown[frame].push_back(sprite->name);
  }

  // The party of the save written after the battle.
  pugi::xml_node SavedParty(pugi::xml_document& doc) const {
    return playtest::SavedRoot(dir, doc).child("パーティデータ").child("パーティ");
  }
};

int RunJourney(const Journey& j) { return playtest::RunFromTitle(j.options, false, 3); }

// Keys by turns every six frames from first to last, the cycle repeated.
std::vector<std::pair<std::uint64_t, std::string>> Cycle(std::uint64_t first, std::uint64_t last,
                                                         const std::vector<std::string>& keys) {
  std::vector<std::pair<std::uint64_t, std::string>> taps;
  std::size_t i = 0;
  for (std::uint64_t f = first; f <= last; f += 6) taps.push_back({f, keys[i++ % keys.size()]});
  return taps;
}

std::string Shot(const std::string& name) { return BuildDir() + "/tests/play/" + name; }

// No reach, no notice, no siren.
const Outcome kNoReach = {{"RE", 0}, {"RA", 0}, {"SG", 0}, {"YE", 0}, {"TF", 0}, {"X", 1000}};

// "RE" 1, "RA" 6, "SG" 1: the second fall makes a pair, "リーチ" and the move to the enemy
// with its button prompt follow, then the hit: three equal digits and the party recovered.
TEST(ReelPlayTest, AHitBattleFramesTheLastEnemyAndRecoversTheParty) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // Up ("通常攻撃") and Z (the target) until the battle is over; then decide on the floor with
  // nothing ahead opens the main menu, whose "セーブ" (its last entry) saves in the dungeon.
  auto taps = Cycle(kFight + 9, kFight + 525, {"Up", "Z"});
  // The STAR RUSH entry after the hit holds the battle some 220 frames longer.
  for (auto [after, key] :
       std::vector<std::pair<std::uint64_t, const char*>>{{790, "Z"}, {800, "Up"}, {810, "Z"}, {870, "Z"}})
    taps.push_back({kFight + after, key});
  Journey j("reach-hit", {{"RE", 1}, {"RA", 6}, {"SG", 1}, {"YE", 0}, {"TF", 3}, {"X", 1000}}, kFight + 900, taps);
  const std::uint64_t pairShot = kFight + 260, hitShot = kFight + 530;
  j.options.screenshots = {{pairShot, Shot("reel-pair-reach.png")}, {hitShot, Shot("reel-hit.png")}};
  ASSERT_EQ(RunJourney(j), 0);
  const Seen& seen = j.seen;
  EXPECT_EQ(seen.stacks.at(kEncounter), "FIGHT DUNGEON TOWN");
  const std::uint64_t pair = seen.First([&](std::uint64_t f) {
    auto it = seen.digits.find(f);
    return it != seen.digits.end() && it->second.size() == 2;
  });
  ASSERT_GT(pair, 0u) << "two digits";
  EXPECT_EQ(seen.digits.at(pair)[0], seen.digits.at(pair)[1]) << "a pair";
  EXPECT_EQ(seen.enemies.at(pair), 2) << "the second enemy has fallen, the last stays";
  const std::uint64_t reach = seen.First([&](std::uint64_t f) { return seen.Shows(f, "リーチ.png"); });
  const std::uint64_t prompt = seen.First([&](std::uint64_t f) { return seen.Shows(f, "ボタンを押せ！.png"); });
  ASSERT_GT(reach, pair);
  ASSERT_GT(prompt, reach) << "the reach's button prompt";
  const std::string seven = FightScene::GetDigitPictureName(seen.digits.at(pair)[0]);
  const std::uint64_t hit = seen.First([&](std::uint64_t f) {
    auto it = seen.shown.find(f);
    return f > prompt && it != seen.shown.end() && std::count(it->second.begin(), it->second.end(), seven) == 3;
  });
  ASSERT_GT(hit, prompt) << "three equal digits";
  // The screenshots show the pair with "リーチ.png" and the three digits.
  EXPECT_TRUE(seen.Shows(pairShot, "リーチ.png"));
  EXPECT_EQ(std::count(seen.shown.at(pairShot).begin(), seen.shown.at(pairShot).end(), seven), 2);
  EXPECT_EQ(std::count(seen.shown.at(hitShot).begin(), seen.shown.at(hitShot).end(), seven), 3);
  EXPECT_EQ(seen.hp.at(kFight + 1), (std::vector<std::int32_t>{300, 300, 300, 300}));
  const std::uint64_t entry = seen.First([&](std::uint64_t f) { return seen.Shows(f, "ＳＴＡＲ　ＲＵＳＨ突入.png"); });
  EXPECT_GT(entry, hit) << "the hit announces STAR RUSH";
  EXPECT_EQ(seen.stacks.at(kFight + 785), "DUNGEON TOWN") << "the battle is won";

  pugi::xml_document doc;
  pugi::xml_node party = j.SavedParty(doc);
  int members = 0;
  for (pugi::xml_node m : party.children("キャラクター")) {
    EXPECT_STREQ(m.attribute("HP").value(), "500") << "recovered by the hit";
    ++members;
  }
  EXPECT_EQ(members, 4);
}

// "RE" 5: the reach ends with the laughing miss, whose digit is the first + 1; the enemy that
// fled is still fought until it falls.
TEST(ReelPlayTest, AMissShowsTheNextDigitAndTheBattleGoesOn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::uint64_t missShot = kFight + 470;
  Journey j("reach-miss", {{"RE", 5}, {"RA", 6}, {"SG", 0}, {"YE", 0}, {"TF", 0}, {"X", 1000}}, kFight + 660,
            Cycle(kFight + 9, kFight + 610, {"Up", "Z"}));
  j.options.screenshots = {{missShot, Shot("reel-miss.png")}};
  ASSERT_EQ(RunJourney(j), 0);
  const Seen& seen = j.seen;
  const std::uint64_t reach = seen.First([&](std::uint64_t f) { return seen.Shows(f, "リーチ.png"); });
  ASSERT_GT(reach, 0u);
  const int first = seen.digits.at(reach)[0];
  ASSERT_EQ(seen.digits.at(reach), (std::vector<int>{first, first}));
  const std::string next = first == 7 ? "１.png" : FightScene::GetDigitPictureName(first + 1);
  const std::uint64_t miss = seen.First([&](std::uint64_t f) { return f > reach && seen.Shows(f, next); });
  ASSERT_GT(miss, reach) << "the third digit is the first + 1";
  EXPECT_TRUE(seen.Shows(missShot, next));
  const std::uint64_t alone = seen.First([&](std::uint64_t f) {
    auto it = seen.enemies.find(f);
    return f > miss && it != seen.enemies.end() && it->second == 1;
  });
  EXPECT_GT(alone, miss) << "the enemy ran off alive and stays to be fought";
  const std::uint64_t won =
      seen.First([&](std::uint64_t f) { return f > miss && seen.stacks.at(f) == "DUNGEON TOWN"; });
  EXPECT_GT(won, miss) << "it falls in the end";
}

// A battle without a reach ("RE" 0): no pair; "おにぎり" chosen from the item list (Left, Z) and given to the first
// member (Z) raises its HP and leaves the inventory; every third digit is drawn.
TEST(ReelPlayTest, AnItemOnAMemberAndAReelWithoutReach) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey j("battle-items", kNoReach, kFight + 450, Cycle(kFight + 9, kFight + 435, {"Left", "Z", "Z"}));
  ASSERT_EQ(RunJourney(j), 0);
  const Seen& seen = j.seen;
  EXPECT_EQ(seen.items.at(kFight + 1), 3);
  const std::uint64_t eaten = seen.First([&](std::uint64_t f) { return seen.items.at(f) == 2; });
  ASSERT_GT(eaten, kFight);
  EXPECT_EQ(seen.hp.at(eaten)[0], 330) << "おにぎり gives 30";
  const std::uint64_t three = seen.First([&](std::uint64_t f) {
    auto it = seen.digits.find(f);
    return it != seen.digits.end() && it->second.size() == 3;
  });
  ASSERT_GT(three, 0u);
  const std::vector<int>& d = seen.digits.at(three);
  EXPECT_NE(d[0], d[1]) << "no reach without its result";
  EXPECT_EQ(seen.stacks.at(kFight + 445), "DUNGEON TOWN");
}

// Down ("逃走") until it works: the party runs off and the dungeon is on top again.
TEST(ReelPlayTest, AnEscapeBringsTheDungeonBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Journey j("battle-items", kNoReach, kFight + 200, Cycle(kFight + 9, kFight + 150, {"Down"}));
  ASSERT_EQ(RunJourney(j), 0);
  const std::uint64_t back =
      j.seen.First([&](std::uint64_t f) { return f > kFight && j.seen.stacks.at(f) == "DUNGEON TOWN"; });
  ASSERT_GT(back, kFight);
  EXPECT_EQ(j.seen.stacks.at(kFight + 200), "DUNGEON TOWN");
  EXPECT_EQ(j.seen.digits.count(back - 1) ? j.seen.digits.at(back - 1).size() : 0u, 0u) << "nobody fell";
}

}  // namespace
