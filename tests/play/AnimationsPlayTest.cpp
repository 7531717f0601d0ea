// The skill animations through the whole shell (needs a display: runs under xvfb-run), from
// the prepared save "animations" and the key file tests/play/animations.keys that the ctest
// entry play.animations.headless also plays: the title continues the save, the party takes the
// door to world 5, whose first floor's counters (set as the ctest entry sets them) make one
// step up a battle against world 5's idle monsters, and over five rounds every member uses its
// five commands (left, up, down, right, decide), twenty animated skills in all. Each kind is
// seen running, screenshots are taken at chosen frames (kept in the build folder) and a few of
// their pixels are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "battle/FightScene.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "platform/PngImage.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

FightScene* Fight() { return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); }

// What one frame of the battle showed.
struct Seen {
  std::string stack;
  std::string skill;  // the chosen skill while a member acts
  int member = -1;    // the acting member's place in the party
  int clones = 0;     // clone figures drawn
  int auraBase = -1;  // the colour row of a running aura
  float turn = 0;     // the acting member's draw angle
  int trails = 0;     // thrown objects in flight
  int fliers = 0;     // pictures flying across (a creature, a crowd)
  int stars = 0;      // stars flying to the panel
  int beams = 0, circles = 0, backdrops = 0, sheets = 0, showers = 0;
  int firstStars = 0;  // the first member's "星の数"
  std::set<std::string> enemies;
};

// One use of a skill: its member, and the frames from its choice to the next member's.
struct Use {
  int member;
  std::string skill;
  std::uint64_t from, to;
};

// The frames of a run at which the screenshots are taken, each within the use it shows.
struct Shot {
  std::uint64_t frame;
  const char* name;
};
const Shot kShots[] = {
    {294, "clones"},  {522, "ray"},      {884, "stars"},  {1406, "circle"}, {1797, "creature"}, {1987, "trail"},
    {3092, "flight"}, {3662, "rainbow"}, {3870, "sword"}, {4674, "parade"}, {5304, "dive"},
};

struct Rgb {
  int r, g, b;
};

std::optional<platform::RgbaImage> Screenshot(const std::string& name) {
  const std::string bytes = testsupport::ReadAll(playtest::ShotPath(name));
  return platform::DecodePng(bytes.data(), bytes.size());
}

Rgb Pixel(const platform::RgbaImage& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + x) * 4];
  return {p[0], p[1], p[2]};
}

// The members' commands in the save, left, up, down, right and decide.
const std::vector<std::vector<std::string>> kCommands = {
    {"怪光線（白）", "空中怪光線（白）", "体当たり", "真体当たり", "ドロップキック"},
    {"ＳＵＰＥＲ頭突き", "気合弾", "空中気合弾", "魔王投げ", "分身斬り"},
    {"真分身斬り", "ゾンビ召喚", "ハト群召喚", "流星群召喚", "魔王群召喚"},
    {"★★★", "風斬り", "テラスラッシュ", "大真剣侍斬り", "ボール投げ"},
};

}  // namespace

TEST(AnimationsPlayTest, EveryMemberUsesEveryAnimatedSkill) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir, "animations");
  constexpr std::uint64_t kEnd = 5440;
  ShellOptions o = playtest::SampleRun(dir.Path(), kEnd, 7);
  // The dungeon's outcome counters cleared and the encounter due on the key file's one step.
  o.counters.push_back(playtest::PlainEncounter(85));
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/animations.keys", &o.keys, &error)) << error;
  for (const Shot& shot : kShots)
    o.screenshots.push_back({shot.frame, playtest::ShotPath(std::string("animations-") + shot.name + ".png")});
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    Seen& s = seen[frame];
    s.stack = playtest::StackText();
    FightScene* f = Fight();
    PartyManager* party = GameSystem::Instance()->party;
    if (!party || party->party.empty()) return;
    s.firstStars = party->party.front()->GetInt("星の数");
    if (!f || !f->actions) return;
    for (std::size_t i = 0; i < party->party.size(); ++i)
      if (party->party[i] == f->actingUnit) s.member = static_cast<int>(i);
    if (f->actingUnit && f->chosenSkill && s.member >= 0) s.skill = f->chosenSkill->name;
    if (f->actingUnit) s.turn = f->actingUnit->rotation;
    for (Character* e : f->liveEnemies) s.enemies.insert(e->GetString("名前"));
    for (const ActionManager::Queue* q : {&f->actions->main, &f->actions->parallel})
      for (Action* a : *q) {
        s.clones += dynamic_cast<ObjectDrawAction*>(a) != nullptr;
        if (auto* aura = dynamic_cast<AuraSpriteAction*>(a)) s.auraBase = aura->colourBase;
        s.trails += dynamic_cast<DamageNumberAction*>(a) != nullptr;
        s.fliers += dynamic_cast<WaypointImageAction*>(a) != nullptr;
        s.stars += dynamic_cast<WaypointSpriteAction*>(a) != nullptr;
        s.beams += dynamic_cast<StretchSpriteAction*>(a) != nullptr;
        s.circles += dynamic_cast<CharacterPolylineAction*>(a) != nullptr;
        s.backdrops += dynamic_cast<ScrollFadeSpriteAction*>(a) != nullptr;
        s.sheets += dynamic_cast<SheetAnimationAction*>(a) != nullptr;
        s.showers += dynamic_cast<ParticleTrailAction*>(a) != nullptr;
      }
  };
  ASSERT_EQ(playtest::RunFromTitle(o, true, 18), 0);

  // The uses, in the order they came.
  std::vector<Use> uses;
  for (const auto& [frame, s] : seen) {
    if (!uses.empty() && uses.back().to == 0 && (s.member != uses.back().member || s.skill != uses.back().skill))
      uses.back().to = frame;
    if (!s.skill.empty() && (uses.empty() || uses.back().to != 0)) uses.push_back({s.member, s.skill, frame, 0});
  }
  ASSERT_FALSE(uses.empty());
  if (uses.back().to == 0) uses.back().to = kEnd;
  EXPECT_EQ(seen[100].stack, "FIGHT DUNGEON TOWN") << "the battle of the step on the floor behind the door";
  EXPECT_EQ(seen[kEnd - 1].stack, "FIGHT DUNGEON TOWN") << "the idle monsters outlast every skill";
  const std::set<std::string> world5 = {"ワラニンギョウ", "マトイシ", "カカシ"};
  ASSERT_FALSE(seen[100].enemies.empty());
  for (const std::string& name : seen[100].enemies) EXPECT_TRUE(world5.count(name)) << "world 5's monsters 37-39";

  // Each member used each of its commands once, a command key a round.
  std::set<std::pair<int, std::string>> used;
  for (const Use& u : uses) EXPECT_TRUE(used.insert({u.member, u.skill}).second) << u.skill << " again";
  std::set<std::pair<int, std::string>> expected;
  for (int m = 0; m < 4; ++m)
    for (const std::string& skill : kCommands[static_cast<std::size_t>(m)]) expected.insert({m, skill});
  EXPECT_EQ(used, expected);

  // What each kind showed while it ran.
  auto during = [&](const std::string& skill, auto test) {
    for (const Use& u : uses)
      if (u.skill == skill) {
        for (auto it = seen.lower_bound(u.from); it != seen.end() && it->first < u.to; ++it)
          if (test(it->second)) return true;
        return false;
      }
    return false;
  };
  for (const char* ray : {"怪光線（白）", "空中怪光線（白）"})
    EXPECT_TRUE(during(ray, [](const Seen& s) { return s.beams > 0; })) << ray;
  EXPECT_TRUE(during("体当たり", [](const Seen& s) { return s.auraBase == 0; })) << "the blue aura";
  EXPECT_TRUE(during("真体当たり", [](const Seen& s) { return s.auraBase == 12; })) << "the rainbow aura";
  EXPECT_TRUE(during("ドロップキック", [](const Seen& s) { return s.turn > 44 && s.turn < 46; })) << "half-way";
  EXPECT_TRUE(during("ドロップキック", [](const Seen& s) { return s.turn == 90; }));
  EXPECT_TRUE(during("ＳＵＰＥＲ頭突き", [](const Seen& s) { return s.turn == -90; }));
  for (const char* thrown : {"気合弾", "空中気合弾", "魔王投げ", "ボール投げ"})
    EXPECT_TRUE(during(thrown, [](const Seen& s) { return s.trails > 0; })) << thrown;
  EXPECT_TRUE(during("分身斬り", [](const Seen& s) { return s.clones == 2; }));
  EXPECT_TRUE(during("真分身斬り", [](const Seen& s) { return s.clones == 6; }));
  EXPECT_TRUE(during("風斬り", [](const Seen& s) { return s.circles > 0; }));
  EXPECT_TRUE(during("テラスラッシュ", [](const Seen& s) { return s.backdrops > 0; }));
  EXPECT_TRUE(during("大真剣侍斬り", [](const Seen& s) { return s.sheets > 0; }));
  EXPECT_TRUE(during("ゾンビ召喚", [](const Seen& s) { return s.fliers == 1; })) << "one creature";
  for (const char* crowd : {"ハト群召喚", "魔王群召喚"})
    EXPECT_TRUE(during(crowd, [](const Seen& s) { return s.fliers > 1; })) << crowd;
  EXPECT_TRUE(during("流星群召喚", [](const Seen& s) { return s.showers > 0; }));
  EXPECT_TRUE(during("★★★", [](const Seen& s) { return s.stars == 3; }));
  EXPECT_EQ(seen[100].firstStars, 9);
  EXPECT_EQ(seen[kEnd - 1].firstStars, 10) << "three stars on nine end at ten";
  // The dives end upright; every member is home between uses.
  for (const Use& u : uses) EXPECT_EQ(seen[u.to].turn, 0.0f) << u.skill;

  // The screenshots were taken while their kinds ran.
  EXPECT_EQ(seen[884].stars, 3);
  EXPECT_GT(seen[522].beams, 0);
  EXPECT_EQ(seen[294].clones, 6);
  EXPECT_GT(seen[1406].circles, 0);
  EXPECT_EQ(seen[1797].fliers, 1);
  EXPECT_GT(seen[1987].trails, 0);
  EXPECT_GT(seen[3092].fliers, 1);
  EXPECT_EQ(seen[3662].auraBase, 12);
  EXPECT_NEAR(seen[5304].turn, 45.0f, 1.0f);
  EXPECT_GT(seen[4674].fliers, 1);
  EXPECT_GT(seen[3870].sheets, 0);

  // A few of their pixels: the rainbow aura's violet about the charging member, a clone's
  // orange clothes at (160, 176) by the target, the zombie crossing, the ki ball's cyan, and
  // one red 64 px cell of the sword's sheet on the target at (96, 240), the backdrop where the
  // whole eight-cell sheet would reach.
  struct Probe {
    const char* shot;
    int x, y;
    bool (*looks)(const Rgb&);
  };
  const Probe probes[] = {
      {"rainbow", 450, 170, [](const Rgb& p) { return p.b > p.g + 40 && p.r > 120; }},
      {"clones", 160, 150, [](const Rgb& p) { return p.r > 170 && p.b < 120; }},
      {"creature", 268, 200, [](const Rgb& p) { return p.r > 120 && p.b > 120 && p.g < 110; }},
      {"trail", 345, 213, [](const Rgb& p) { return p.b > 200 && p.g > 150 && p.r < 170; }},
      {"sword", 75, 255, [](const Rgb& p) { return p.r > 150 && p.g < 100 && p.b < 100; }},
      {"sword", 200, 290, [](const Rgb& p) { return p.r < 60 && p.g < 60 && p.b < 80; }},
  };
  for (const Probe& probe : probes) {
    const auto img = Screenshot(std::string("animations-") + probe.shot + ".png");
    ASSERT_TRUE(img) << probe.shot;
    const Rgb p = Pixel(*img, probe.x, probe.y);
    EXPECT_TRUE(probe.looks(p)) << probe.shot << " (" << probe.x << ", " << probe.y << ") is " << p.r << "," << p.g
                                << "," << p.b;
  }
}
