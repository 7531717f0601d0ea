// The reach presentations through the whole shell and the real GPU path on the sample data
// (needs a display: runs under xvfb-run): the strong party of a prepared save stands on floor
// 1, the --counters hook sets the drawn outcome ("RE", "RA") and one step brings "FIGHT". Once
// the first member's command is up, two enemies fall through slot 21 as the turn loop lets
// them, the middle one stays for the reach, and the presentation "RA" names plays with its
// cosmetic draws held by the generator's fixed value; Z is tapped every third frame for the
// prompts and the mash. Each run keeps one screenshot of its presentation in the build folder
// (tests/play/reach-*.png) and checks chosen pixels of it, then the ending by "RE".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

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
#include "media/Graphics.h"
#include "platform/Image.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"

namespace {

using playtest::Hold;
using playtest::Tap;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A screenshot and the pixel test it must pass, taken once the trigger holds for delay frames.
struct Shot {
  const char* trigger;  // a picture that is running
  int delay;
  int x, y;  // the pixel checked
  std::function<bool(Rgb)> looks;
  const char* what;
};

bool Red(Rgb p) { return p.r > p.b + 40 && p.r > p.g + 20; }
bool Purple(Rgb p) { return p.b > p.g + 16 && p.r > p.g; }
bool Dark(Rgb p) { return p.r < 90 && p.g < 90 && p.b < 90; }
bool Brown(Rgb p) { return p.r > p.b + 30 && p.r > 60; }
bool Light(Rgb p) { return p.r > 190 && p.g > 190 && p.b > 190; }
bool Pink(Rgb p) { return p.r > 200 && p.b > 120 && p.g < p.r - 40; }

struct Case {
  const char* name;
  int ra, re;
  int fixed;  // the generator's fixed value from the fall on
  int frames;
  Shot shot;
  bool hit;  // the ending: STAR RUSH ("RT" 3) or not
};

const Case kCases[] = {
    {"vs-hit", 1, 1, 0, 2300, {"ＶＳーＡ.png", 60, 170, 200, Purple, "the VS card"}, true},
    {"vs-miss", 1, 5, 0, 2300, {"ＶＳーＡ.png", 60, 170, 200, Purple, "the VS card"}, false},
    {"chase-hit", 2, 1, 0, 1500, {"赤背景.png", 60, 620, 20, Red, "the chase background"}, true},
    {"chase-miss", 2, 5, 0, 1500, {"赤背景.png", 60, 620, 20, Red, "the chase background"}, false},
    {"bomb-hit", 3, 1, 0, 1300, {"爆弾１.png", 0, -1, -1, Dark, "the bomb in flight"}, true},
    {"bomb-miss", 3, 5, 0, 1300, {"爆弾１.png", 0, -1, -1, Dark, "the bomb in flight"}, false},
    {"throw-hit", 4, 1, 0, 1000, {"ボタンで投げろ！.png", 0, 456, 216, Brown, "the object by the prompt"}, true},
    {"throw-miss", 4, 5, 0, 1000, {"ボタンで投げろ！.png", 0, 456, 216, Brown, "the object by the prompt"}, false},
    {"dead-hit", 5, 1, 0, 1200, {"？？.png", 0, -1, -1, Pink, "the question marks"}, true},
    {"dead-miss", 5, 5, 0, 1200, {"？？.png", 0, -1, -1, Pink, "the question marks"}, false},
    {"move-hit", 6, 1, 0, 1000, {"ボタンを押せ！.png", 0, -1, -1, nullptr, "the prompt"}, true},
    {"move-miss", 6, 5, 0, 1000, {"ボタンを押せ！.png", 0, -1, -1, nullptr, "the prompt"}, false},
    {"notice7-hit", 7, 1, 0, 1500, {"吹き出し.png", 20, 250, 262, Light, "the notice balloon"}, true},
    {"notice7-miss", 7, 5, 0, 1500, {"吹き出し.png", 20, 250, 262, Light, "the notice balloon"}, false},
    {"notice8-hit", 8, 1, 0, 1500, {"吹き出し.png", 20, 250, 262, Light, "the notice balloon"}, true},
    {"notice8-miss", 8, 5, 0, 1500, {"吹き出し.png", 20, 250, 262, Light, "the notice balloon"}, false},
    {"mash9-lucky", 9, 1, 6, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, true},
    {"mash9-none", 9, 5, 0, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, false},
    {"mash10-lucky", 10, 1, 6, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, true},
    {"mash10-none", 10, 5, 0, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, false},
    {"mash11-lucky", 11, 1, 6, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, true},
    {"mash11-none", 11, 5, 0, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, false},
    {"mash12-lucky", 12, 1, 6, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, true},
    {"mash12-none", 12, 5, 0, 1300, {"赤大オーラ.png", 1, 462, 150, Red, "the mash aura at 49 presses"}, false},
};

// Test names show the case's name rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The frames of the way: the counters at 64 (the party on floor 1 from 60), one step from 70.
constexpr std::uint64_t kCounters = 64, kStep = 70, kPressFrom = 190;

FightScene* TopFight() {
  const auto& stack = SceneManager::Instance()->Stack();
  if (stack.empty() || stack.front() != "FIGHT") return nullptr;
  return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT"));
}

SpriteAction* Running(FightScene* fight, const std::string& picture) {
  for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
    for (Action* a : *q)
      if (auto* sprite = dynamic_cast<SpriteAction*>(a); sprite && sprite->name == picture) return sprite;
  return nullptr;
}

class ReachGalleryPlayTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReachGalleryPlayTest, ThePresentationPlaysAndEndsByItsResult) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const Case& c = GetParam();
  testsupport::ScratchFolder dir;
  playtest::PrepareSave(dir);
  ShellOptions o = playtest::SampleRun(dir.Path(), c.frames, 7);
  Hold(&o.keys, 6, 32, "Up");  // to the dungeon door
  Hold(&o.keys, 39, 22, "Right");
  o.counters.push_back(
      {kCounters, {{"RE", c.re}, {"RA", c.ra}, {"SG", 0}, {"YE", 0}, {"TF", 0}, {"EH", 1}, {"RT", 0}}});
  Hold(&o.keys, kStep, 8, "Up");
  for (std::uint64_t f = kPressFrom; f + 2 < static_cast<std::uint64_t>(c.frames); f += 3) Tap(&o.keys, f, "Z");

  std::uint64_t fell = 0, triggered = 0, shotAt = 0, reach = 0, rush = 0;
  Rgb pixel;
  bool pixelChecked = false, threeEqual = false, nextDigit = false, ranOff = false;
  int maxMash = 0;
  std::string fellStack;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    PartyManager* party = GameSystem::Instance()->party;
    if (party && reach && party->GetCounter("RT") == 3 && !rush) rush = frame;
    FightScene* fight = TopFight();
    if (!fight || !fight->actions) return;
    if (!fell) {
      // The first member's command is up and the timeline idle: two enemies fall.
      if (fight->State() != FightScene::kActing || !fight->actions->main.empty() || !fight->actions->ordered.empty() ||
          fight->liveEnemies.size() != 3 || !fight->commandWindow || !fight->commandWindow->visible)
        return;
      ASSERT_LT(frame, kPressFrom) << "the presses begin after the fall";
      fell = frame;
      GameSystem::Instance()->random->fixedValue = c.fixed;
      for (Character* enemy : std::vector<Character*>(fight->liveEnemies.begin(), fight->liveEnemies.end()))
        if (enemy->slotIndex != 1) {
          enemy->SetInt(attr::kHp, 0);
          fight->OnEnemyDefeated(1, enemy);
        }
      return;
    }
    if (party) maxMash = std::max(maxMash, party->GetCounter("PO"));
    if (!reach && Running(fight, "リーチ.png")) reach = frame;
    // The mash's shot waits for the 49th press.
    const bool mash = c.ra >= 9;
    SpriteAction* trigger = Running(fight, c.shot.trigger);
    if (trigger && c.ra == 3 && (trigger->position[0] < 260 || trigger->position[0] > 420)) trigger = nullptr;
    if (!triggered && trigger && (!mash || (party && party->GetCounter("PO") >= 49))) triggered = frame;
    if (triggered && !shotAt && frame >= triggered + static_cast<std::uint64_t>(c.shot.delay)) {
      std::vector<std::uint8_t> rgba;
      ASSERT_TRUE(Graphics::Instance()->ReadBackBuffer(&rgba));
      ASSERT_EQ(rgba.size(), 640u * 480 * 4);
      ASSERT_TRUE(platform::WritePng(playtest::ShotPath(std::string("reach-") + c.name + ".png"), 640, 480, rgba));
      shotAt = frame;
      if (c.shot.looks) {
        int x = c.shot.x, y = c.shot.y;
        SpriteAction* at = Running(fight, c.shot.trigger);
        if (x < 0 && at) x = static_cast<int>(at->position[0]), y = static_cast<int>(at->position[1]);
        // The best match in a small box: a picture edge or a text stroke need not sit on the point.
        for (int dy = -6; dy <= 6 && !pixelChecked; ++dy)
          for (int dx = -6; dx <= 6 && !pixelChecked; ++dx) {
            const int px = std::clamp(x + dx, 0, 639), py = std::clamp(y + dy, 0, 479);
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * 640 + px) * 4];
            pixel = {p[0], p[1], p[2]};
            pixelChecked = c.shot.looks(pixel);
          }
      }
    }
    // The ending: three equal digits on the field, or the first + 1 left by the enemy.
    std::map<std::string, int> digits;
    for (Action* a : fight->stickySprites) ++digits[a->name];
    for (const auto& [name, count] : digits) threeEqual = threeEqual || count >= 3;
    if (digits.count("２.png")) nextDigit = true;
    if (fight->targetUnit && fight->targetUnit->mirrored) ranOff = true;
  };
  ASSERT_EQ(playtest::RunFromTitle(o, false, 3), 0);

  ASSERT_NE(fell, 0u) << c.name << ": the first command came up";
  EXPECT_GT(reach, fell) << c.name << ": \"リーチ\" after the pair";
  ASSERT_NE(shotAt, 0u) << c.name << ": " << c.shot.what << " never showed";
  if (c.shot.looks) {
    EXPECT_TRUE(pixelChecked) << c.name << ": " << c.shot.what << " near (" << c.shot.x << ", " << c.shot.y << ") is "
                              << pixel.r << "," << pixel.g << "," << pixel.b;
  }
  if (c.ra >= 9) {
    EXPECT_GE(maxMash, 49) << c.name;
  }
  if (c.hit) {
    EXPECT_GT(rush, reach) << c.name << ": STAR RUSH";
    EXPECT_TRUE(threeEqual || c.ra == 7 || c.ra == 8) << c.name << ": three equal digits";
  } else {
    EXPECT_EQ(rush, 0u) << c.name;
    if (c.ra != 7 && c.ra != 8) {
      EXPECT_TRUE(nextDigit) << c.name << ": the first digit 1 + 1";
    }
    EXPECT_TRUE(ranOff) << c.name << ": the enemy ran";
  }
}

INSTANTIATE_TEST_SUITE_P(Reaches, ReachGalleryPlayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
