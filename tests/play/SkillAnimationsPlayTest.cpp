// The skill animations of the effect-record, rush, performance and enemy-attack kinds through
// the whole shell on the sample data (needs a display: runs under xvfb-run), from a prepared
// save: the party walks from the town onto a world's door, walks the floor until a battle and
// uses its command keys in turn as each member's menu opens; the monsters act between. The
// keys are pressed as the scenes ask for them, and the run writes them out as a key file, so
// the same journey replays through the game binary:
//   qarn --data build/sample-data --save-dir DIR --fixed-step --seed N --frames N
//        --keys journey.keys --screenshot F:FILE
// Screenshots are taken a fixed time into each skill and kept in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/actions/EffectActions.h"
#include "app/main/GameShell.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/WindowActions.h"

namespace {

using playtest::PrepareSave;
using playtest::StackText;

FightScene* Fight() { return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); }

const char* const kCommandKeys[5] = {"Left", "Up", "Down", "Right", "Z"};

// A member's turns: the command numbers (0..4) it uses, in order.
// The turn order is a speed lottery, so a plan is kept per member. The member named `last`
// keeps its final command for the end: until every other member's plan is used up (or the
// member has left), its turns repeat its first command.
struct Plan {
  std::map<std::string, std::vector<int>> turns;  // by 名前
  std::string last;
};

struct Use {
  std::uint64_t frame;
  std::string member, skill;
};

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Outcome {
  std::vector<Use> uses;
  std::set<std::string> stacks;
  std::map<std::uint64_t, std::string> stackAt;
  std::uint64_t fightFrame = 0, backFrame = 0;
  int lowestStars = 99;
  std::map<std::string, Pixel> pixels;  // by the moment's name
};

// Presses keys as the run asks for them: down on the coming frame, up on the one after.
class Driver {
 public:
  explicit Driver(ShellOptions* o) : o_(o) {}
  void Hold(std::uint64_t frame, const std::string& key) {
    if (key == held_) return;
    if (!held_.empty()) o_->keys.push_back({frame + 1, held_, false});
    if (!key.empty()) o_->keys.push_back({frame + 1, key, true});
    held_ = key;
  }
  void Tap(std::uint64_t frame, const std::string& key) {
    Hold(frame, "");
    o_->keys.push_back({frame + 1, key, true});
    o_->keys.push_back({frame + 2, key, false});
  }
  void Shot(std::uint64_t frame, const std::string& file) { o_->screenshots.emplace_back(frame, file); }

 private:
  ShellOptions* o_;
  std::string held_;
};

Pixel ReadPixel(int x, int y) {
  std::vector<std::uint8_t> rgba;
  Pixel p;
  if (!Graphics::Instance()->ReadBackBuffer(&rgba)) return p;
  // The back buffer reads bottom row first.
  const std::size_t i = (static_cast<std::size_t>(Graphics::kBackHeight - 1 - y) * Graphics::kBackWidth + x) * 4;
  if (i + 2 < rgba.size()) p = {rgba[i], rgba[i + 1], rgba[i + 2]};
  return p;
}

// Walks from the town's start cell to the door (the column first along the road on row 10,
// then up it), then over the floor, turning whenever a wall stops the party, until a battle.
// In battle each member's menu gets the member's next command key; a screenshot follows each
// use by each of `shotDelays` frames.
Outcome RunJourney(const std::string& name, const std::string& save, int doorColumn, const Plan& plan,
                   std::int64_t seed, std::int64_t frames, const std::vector<std::uint64_t>& shotDelays) {
  testsupport::ScratchFolder dir;
  PrepareSave(dir, save);
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  std::filesystem::remove_all(playtest::ShotPath(name));
  std::filesystem::create_directories(playtest::ShotPath(name));
  Driver drive(&o);
  playtest::ThroughTitle(&o.keys);
  Outcome out;
  std::map<std::string, std::size_t> used;
  std::uint64_t lastTap = 0, lastMove = 0;
  float lastX = -1, lastY = -1;
  int direction = 0;
  const char* const kWalk[4] = {"Up", "Right", "Down", "Left"};
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    const std::string stack = StackText();
    out.stacks.insert(stack);
    out.stackAt[frame] = stack;
    PartyManager* party = GameSystem::Instance()->party;
    if (!party) return;
    for (Character* m : party->party) out.lowestStars = std::min(out.lowestStars, m->GetInt(attr::kStars));
    if (stack == "TOWN" && !party->trail.empty() && frame > playtest::kTownFromTitle) {
      const float x = party->trail.front().x / 32, y = party->trail.front().y / 32;
      const float door = static_cast<float>(doorColumn);
      // Along the road to the door's column, then up. A key reaches the walk two updates after
      // it is seen, and a held key carries the walk on at each cell, so Up goes down while the
      // last cell's step is under way.
      drive.Hold(frame, x > door + 0.9f ? "Left" : x < door - 0.9f ? "Right" : "Up");
      (void)y;
      return;
    }
    if (stack == "DUNGEON TOWN" && out.fightFrame == 0 && !party->trail.empty()) {
      const float x = party->trail.front().x, y = party->trail.front().y;
      if (x != lastX || y != lastY) lastMove = frame;
      lastX = x, lastY = y;
      if (frame - lastMove > 12) {
        direction = (direction + 1) % 4;
        lastMove = frame;
      }
      drive.Hold(frame, kWalk[direction]);
      return;
    }
    if (stack.rfind("FIGHT", 0) == 0) {
      drive.Hold(frame, "");
      if (out.fightFrame == 0) out.fightFrame = frame;
      FightScene* fight = Fight();
      if (!fight || !fight->actions) return;
      if (fight->actions->IsFinished() && out.pixels.count("battle") == 0) out.pixels["battle"] = ReadPixel(600, 24);
      // The moments the pixels are read at: the song's wash at its height, the dance's
      // overlay held, the moonsault's backdrop shown.
      for (Action* a : fight->actions->main) {
        if (auto* wash = dynamic_cast<ScreenImageAction*>(a); wash && wash->alpha > 0.9f && !out.pixels.count("wash"))
          out.pixels["wash"] = ReadPixel(600, 24);
      }
      for (Action* a : fight->actions->parallel) {
        if (auto* overlay = dynamic_cast<ScreenOverlayAction*>(a);
            overlay && overlay->alpha >= 1.0f && !out.pixels.count("overlay"))
          out.pixels["overlay"] = ReadPixel(600, 24);
      }
      // An information window that waits for the player (the self-destruction's farewell).
      for (Action* a : fight->actions->main)
        if (dynamic_cast<InfoWindowWaitAction*>(a) && frame >= lastTap + 8) {
          drive.Tap(frame, "Z");
          lastTap = frame;
          return;
        }
      Character* unit = fight->turnUnit;
      // A target window: decide takes the first unit.
      if (fight->State() == FightScene::kActing && fight->commandState == 51 && frame >= lastTap + 8) {
        drive.Tap(frame, "Z");
        lastTap = frame;
        return;
      }
      const bool waiting = fight->State() == FightScene::kActing && unit && unit->kind == 0 &&
                           fight->commandState == 0 && fight->actions->main.empty() && fight->actions->ordered.empty();
      if (!waiting || frame < lastTap + 8) return;
      const std::string who = unit->GetString(attr::kName);
      const auto it = plan.turns.find(who);
      if (it == plan.turns.end() || it->second.empty()) return;
      bool othersDone = true;
      for (const auto& [member, turns] : plan.turns) {
        if (member == who) continue;
        bool present = false;
        for (Character* m : party->party) present = present || (m->IsActive() && m->GetString(attr::kName) == member);
        if (present && used[member] < turns.size()) othersDone = false;
      }
      const bool holdBack = who == plan.last && used[who] + 1 == it->second.size() && !othersDone;
      // A member whose plan is used up goes on with its first command.
      const bool spent = used[who] >= it->second.size();
      const int command = holdBack || spent ? it->second.front() : it->second[used[who]++];
      const std::string skill = command < static_cast<int>(unit->battleCommands.size())
                                    ? unit->battleCommands[static_cast<std::size_t>(command)]
                                    : std::string();
      drive.Tap(frame, kCommandKeys[command]);
      lastTap = frame;
      out.uses.push_back({frame, who, skill});
      // Named by the use, the animation kind and the delay, in plain letters for every file
      // system; the routines begin when the balloon's second and a half is over.
      for (const std::uint64_t delay : shotDelays)
        drive.Shot(frame + delay, playtest::ShotPath(name) + "/use" + std::to_string(out.uses.size()) + "-kind" +
                                      std::to_string(FightScene::GetSkillAnimationKind(skill.c_str())) + "-" +
                                      std::to_string(delay) + ".png");
      return;
    }
    if (out.fightFrame != 0 && out.backFrame == 0 && stack == "DUNGEON TOWN") out.backFrame = frame;
  };
  EXPECT_EQ(RunShell(o), 0);
  // The keys the run pressed, as a key file the game binary replays.
  std::ofstream keys(playtest::ShotPath(name) + "/journey.keys");
  keys << "# " << name << ": replay with --seed " << seed << " --frames " << frames << " from the save " << save
       << ".sav\n";
  for (const KeyEvent& k : o.keys) keys << k.frame << " " << k.key << " " << (k.down ? "down" : "up") << "\n";
  return out;
}

std::set<std::string> SkillsUsed(const Outcome& out) {
  std::set<std::string> skills;
  for (const Use& u : out.uses) skills.insert(u.skill);
  return skills;
}

TEST(SkillAnimationsPlayTest, TheSixthWorldsPartyUsesItsSkillsWhileTheMonstersAct) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Plan plan;
  // Every member's five command keys in turn. 三's 自爆 clears the field and ends the battle,
  // so it waits until the others' plans are used up; with this seed 二's 煙玉 in the fifth
  // round ends the battle first (before 四's self-destructing sword too).
  for (const char* who : {"一", "二", "三", "四"}) plan.turns[who] = {0, 1, 2, 3, 4};
  plan.last = "三";
  const Outcome out = RunJourney("anim2-door6", "anim2-door6", 13, plan, 7, 6000, {90, 150});
  ASSERT_NE(out.fightFrame, 0u) << "a battle behind the sixth world's door";
  std::set<std::string> expected;
  for (const char* s : {"ＭＰギャンブル", "ＴＥＮ烈張り手", "大暴走", "隕石落とし", "子守唄", "魔王乱舞",
                        "ムーンサルトり", "竜巻地獄", "大自然の啓示", "奇跡", "カウンター", "ジャンプ", "リサイタル",
                        "出戻り斬り", "スルー＆気合弾", "心温かきは万能なり", "鶴亀乱舞"})
    expected.insert(s);
  const std::set<std::string> used = SkillsUsed(out);
  for (const std::string& s : expected) EXPECT_EQ(used.count(s), 1u) << s;
  // The song's wash and the dance's overlay tint the corner of the screen towards their colours.
  ASSERT_TRUE(out.pixels.count("battle") && out.pixels.count("wash") && out.pixels.count("overlay"));
  const Pixel base = out.pixels.at("battle"), wash = out.pixels.at("wash"), overlay = out.pixels.at("overlay");
  EXPECT_GT(wash.b, base.b) << "子守唄 washes in 4060FF";
  EXPECT_GT(overlay.r + overlay.b, base.r + base.b) << "the dances hold an overlay in FFD040 or 800080";
}

// The sample town's door of a world, read from the town table's source. The source is UTF-8
// while plain literals are built as CP932, so the attribute's name is spelt in UTF-8.
bool TownHasDoor(int world) {
  std::ifstream in(std::string(QARN_SOURCE_DIR) + "/sample/tables/town.xml");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string attribute = reinterpret_cast<const char*>(u8"面=\"");
  return text.find(attribute + std::to_string(world) + "\"") != std::string::npos;
}

// The fifth world's idle monsters outlast every skill: each of the two saves' members uses
// its five command keys, the self-destructions among them, and 煙玉 comes last of all. The
// monsters hurt no one, so the second save's party comes in wounded: a cure on a member at
// full health is refused and leaves the target window open.
TEST(SkillAnimationsPlayTest, TheFifthWorldsPartiesUseEveryCommandKeyAndTheSmokeBallLast) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (!TownHasDoor(5)) GTEST_SKIP() << "the sample town has no door to the fifth world yet";
  struct Run {
    const char* save;
    std::int64_t seed;
  };
  for (const Run& run : {Run{"anim2-door5a", 7}, Run{"anim2-door5b", 7}}) {
    Plan plan;
    for (const char* who : {"一", "二", "三", "四"}) plan.turns[who] = {0, 1, 2, 3, 4};
    plan.last = "二";
    const Outcome out = RunJourney(run.save, run.save, 16, plan, run.seed, 9000, {90, 150});
    ASSERT_NE(out.fightFrame, 0u) << run.save;
    std::map<std::string, int> planned;
    for (const Use& u : out.uses) ++planned[u.member];
    for (const char* who : {"一", "三", "四"}) EXPECT_GE(planned[who], 5) << run.save << " " << who;
    ASSERT_FALSE(out.uses.empty());
    EXPECT_NE(SkillsUsed(out).count("煙玉"), 0u) << run.save;
  }
}

}  // namespace
