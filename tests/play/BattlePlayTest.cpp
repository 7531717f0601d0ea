// Whole battles over the sample data (needs a display: runs under xvfb-run): a prepared save
// in the save folder, the keys take the party from the title through the town's dungeon door
// and one step on the dungeon's first floor to "FIGHT" and then fight (decide attacks, the next decide takes the
// marked enemy) or press cancel, which no command takes. The screenshots stay in the
// build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/LzssCodec.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/EffectActions.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/EventMessageWindows.h"

namespace {

using playtest::PrepareSave;
using playtest::StackText;

std::string BuildDir() { return QARN_BINARY_DIR; }
std::string Shot(const std::string& name) { return BuildDir() + "/tests/play/" + name; }

// Key presses as a key file holds them, one tap a line pair.
std::string KeyFile(const std::vector<std::pair<std::uint64_t, std::string>>& taps) {
  std::string text;
  for (const auto& [frame, key] : taps)
    text += std::to_string(frame) + " " + key + " down\n" + std::to_string(frame + 1) + " " + key + " up\n";
  return text;
}

FightScene* Fight() { return dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); }

// What a run saw on some frames.
struct Seen {
  std::map<std::uint64_t, std::string> stacks;
  std::map<std::uint64_t, std::vector<std::string>> info;  // the information boxes' texts
  std::map<std::uint64_t, std::string> pages;              // the event pages' text
  std::map<std::uint64_t, int> enemies;                    // live enemies of the battle
  std::map<std::uint64_t, int> popups;                     // pop-up numbers running
};

// The way to the battle: the title continues the prepared save (its keys come first, see
// RunJourney), the town is on top from frame kTown, the party walks from frame kWalk up to the
// house's wall and right onto the dungeon door, letting the key go as the door is taken so it
// takes no step on floor 1 behind. There the counters hook clears the outcome counters the
// floor drew on entry, makes the next step an encounter and gives back the saves' "X" of
// 162000 (a won battle drops a red chest), and one step up pushes the battle over the dungeon
// at kEncounter. Its opening zoom of the floor's last frame takes 40 frames; the battle proper
// counts from kFight, as every later key and check does.
constexpr std::uint64_t kTown = 3;
constexpr std::uint64_t kWalk = 6;
constexpr std::uint64_t kStep = kWalk + 66;
constexpr std::uint64_t kEncounter = kStep + 5;
constexpr std::uint64_t kFight = kEncounter + 40;
const CounterHook kPlainFight = playtest::PlainEncounter(kStep - 1, {{"X", 162000}});
std::vector<std::pair<std::uint64_t, std::string>> TapsToTheBattle() { return {{kStep, "Up"}}; }
void WalkToTheDoor(std::vector<KeyEvent>* keys) {
  playtest::Hold(keys, kWalk, 32, "Up");
  playtest::Hold(keys, kWalk + 33, 22, "Right");
}
int RunJourney(const ShellOptions& o) { return playtest::RunFromTitle(o, false, kTown); }

Seen Watch(ShellOptions& o) {
  Seen seen;
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    // The battle draws from the seed's first value on, whatever the way there drew.
    if (frame + 1 == kEncounter) *GameSystem::Instance()->random = RandomGenerator(7);
    seen.stacks[frame] = StackText();
    FightScene* fight = Fight();
    if (!fight || !fight->actions) return;
    seen.enemies[frame] = static_cast<int>(fight->liveEnemies.size());
    int popups = 0;
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q) {
        if (auto* info = dynamic_cast<InfoWindowAction*>(a); info && info->GetWindow())
          seen.info[frame].push_back(*info->GetWindow()->elements.at(0)->ownedText);
        if (auto* run = dynamic_cast<RunWindowAction*>(a))
          if (auto* w = dynamic_cast<const EventPagesWindow*>(run->GetWindow()); w && w->inner)
            seen.pages[frame] = w->inner->text;
        popups += dynamic_cast<NumberPopupBase*>(a) != nullptr;
      }
    seen.popups[frame] = popups;
  };
  return seen;
}

ShellOptions Journey(const testsupport::ScratchFolder& dir, const std::string& save, std::int64_t frames,
                     const std::vector<std::pair<std::uint64_t, std::string>>& fightTaps) {
  PrepareSave(dir, save);
  std::vector<std::pair<std::uint64_t, std::string>> taps = TapsToTheBattle();
  taps.insert(taps.end(), fightTaps.begin(), fightTaps.end());
  dir.Write(save + ".keys", KeyFile(taps));
  ShellOptions o;
  o.dataDir = BuildDir() + "/sample-data";
  o.saveDir = dir.Path();
  o.fixedStep = true;
  o.frames = frames;
  o.seed = 7;
  o.counters.push_back(kPlainFight);
  std::string error;
  EXPECT_TRUE(ReadKeyFile(dir.Native(save + ".keys"), &o.keys, &error)) << error;
  WalkToTheDoor(&o.keys);
  std::stable_sort(o.keys.begin(), o.keys.end(),
                   [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
  return o;
}

// Taps of one key every six frames from first to last.
std::vector<std::pair<std::uint64_t, std::string>> Every6(std::uint64_t first, std::uint64_t last,
                                                          const std::string& key) {
  std::vector<std::pair<std::uint64_t, std::string>> taps;
  for (std::uint64_t f = first; f <= last; f += 6) taps.push_back({f, key});
  return taps;
}

// The screenshot's pixel as 0xFFRRGGBB.
std::uint32_t Pixel(const std::string& file, int x, int y) {
  static std::map<std::string, std::vector<std::uint8_t>> pictures;
  std::vector<std::uint8_t>& rgba = pictures[file];
  if (rgba.empty()) {
    auto bytes = platform::ReadWholeFile(file);
    int w = 0, h = 0;
    EXPECT_TRUE(bytes && platform::DecodeImage(bytes->data(), bytes->size(), &w, &h, &rgba)) << file;
    rgba.resize(640 * 480 * 4);
  }
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 640 + x) * 4];
  return 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// Pixels of the game over's red (E02020) in the rectangle of the screenshot.
int RedPixels(const std::string& file, int left, int top, int w, int h) {
  int n = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) {
      const std::uint32_t p = Pixel(file, x, y);
      n += (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) < 0x50 && (p & 0xFF) < 0x50;
    }
  return n;
}

TEST(BattlePlayTest, TheStrongPartyWinsTakesTheChestAndTheSaveKeepsBoth) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  // Decide until the three enemies have fallen and the chest's pages are read; then decide on
  // the floor with nothing ahead opens the main menu, whose "セーブ" (its last entry) saves in
  // the dungeon the battle returned to.
  auto taps = Every6(kFight + 9, kFight + 339, "Z");
  for (auto [after, key] :
       std::vector<std::pair<std::uint64_t, const char*>>{{355, "Z"}, {365, "Up"}, {375, "Z"}, {435, "Z"}})
    taps.push_back({kFight + after, key});
  ShellOptions o = Journey(dir, "win", kFight + 465, taps);
  o.screenshots = {{kFight + 14, Shot("battle-open.png")},
                   {kFight + 62, Shot("battle-popup.png")},
                   {kFight + 310, Shot("battle-chest.png")}};
  Seen seen = Watch(o);
  ASSERT_EQ(RunJourney(o), 0);
  EXPECT_EQ(seen.stacks[kEncounter], "FIGHT DUNGEON TOWN");
  EXPECT_EQ(seen.enemies[kFight + 1], 3);
  EXPECT_EQ(seen.enemies[kFight + 308], 0);
  EXPECT_GT(seen.popups[kFight + 62], 0) << "the first blow's number is up";
  EXPECT_EQ(seen.pages[kFight + 310], "敵は宝箱を落としていった");
  const std::string gift = seen.pages[kFight + 324];
  EXPECT_NE(gift.find("を手に入れた！"), std::string::npos) << gift;
  EXPECT_EQ(seen.stacks[kFight + 344], "DUNGEON TOWN") << "a chest drop pops back to the scene below";

  // The save written after the battle: the first member carries the chest's item, "LIM" is 99.
  pugi::xml_document doc;
  std::string error;
  ASSERT_TRUE(playtest::ReadSave(dir, doc, &error)) << error;
  pugi::xml_node party = doc.child("root").child("パーティデータ");
  EXPECT_STREQ(party.attribute("LIM").value(), "99");
  pugi::xml_node first = party.child("パーティ").child("キャラクター");
  EXPECT_STREQ(first.attribute("名前").value(), "一郎");
  const std::string carried = first.child("アイテム").first_child().attribute("アイテム名称").value();
  EXPECT_FALSE(carried.empty());
  EXPECT_NE(gift.find(carried), std::string::npos) << "the chest's item, as its page named it";
  EXPECT_STREQ(first.attribute("倒した敵の数").value(), "1") << "the member who struck each blow counts it";

  // The opened battle: the floor's background behind, an enemy picture, the party panel.
  const std::string open = Shot("battle-open.png");
  EXPECT_NE(Pixel(open, 320, 20), 0xFF000000u) << "the background picture";
  EXPECT_NE(Pixel(open, 96, 216), Pixel(open, 40, 216)) << "the first enemy stands at x 96";
}

TEST(BattlePlayTest, TheWeakPartyPassesIntoTheGameOverOverTheBattle) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  // Cancel chooses nothing for the one member with 1 HP, whom the enemies strike down; the
  // keys stop before the game over, which a key would send on to the town.
  const std::uint64_t end = kFight + 139;
  ShellOptions o = Journey(dir, "weak", end, Every6(kFight + 9, kFight + 99, "X"));
  o.screenshots = {{end, Shot("battle-gameover.png")}};
  Seen seen = Watch(o);
  std::int32_t lim = 0;
  auto watch = o.onFrame;
  o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
    watch(frame, w);
    if (PartyManager* party = GameSystem::Instance()->party) lim = party->GetCounter("LIM");
  };
  ASSERT_EQ(RunJourney(o), 0);
  EXPECT_EQ(seen.stacks[end], "GAMEOVER FIGHT DUNGEON TOWN");
  EXPECT_EQ(lim, 3000) << "a wipe-out raises LIM by 3000, kept to 3000";
  EXPECT_EQ(seen.enemies[end], 3) << "nobody struck";
  // The game over is drawn over the battle, which shows round it.
  const std::string shot = Shot("battle-gameover.png");
  EXPECT_GT(RedPixels(shot, 120, 208, 400, 64), 200) << "the red ＧＡＭＥ　ＯＶＥＲ at (320, 240)";
  EXPECT_EQ(RedPixels(shot, 0, 0, 640, 120), 0) << "nothing of it far above";
  EXPECT_NE(Pixel(shot, 320, 20), 0xFF000000u) << "the battle's background below";
}

// The first strike's notice, the party panel and the command menu, with the battle's draws
// pinned: three keys of the floor's range, then the first-strike draw.
TEST(BattlePlayTest, FirstStrikesShowTheirNoticeAndThePartysTurnItsMenu) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  struct Case {
    std::int32_t draw;
    const char* notice;
    bool partyFirst;
  } cases[] = {{1, "先手を取った！", true}, {0, "不意を突かれた！", false}};
  for (const Case& c : cases) {
    testsupport::ScratchFolder dir;
    const std::uint64_t at = kFight + 29;
    ShellOptions o = Journey(dir, "win", kFight + 49, {});
    o.screenshots = {{at, Shot(std::string("battle-first-strike-") + (c.partyFirst ? "party" : "enemy") + ".png")}};
    Seen seen = Watch(o);
    bool menu = false, panel = false;
    int strike = 99;
    auto watch = o.onFrame;
    o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
      watch(frame, w);
      // The battle's draws come in the next frame.
      if (frame + 1 == kEncounter) GameSystem::Instance()->random->QueueRawValues({0, 1, 2, c.draw});
      FightScene* fight = Fight();
      if (frame != at || !fight) return;
      strike = fight->firstStrike;
      panel = fight->partyPanel != nullptr;
      menu = !fight->battleWindows.empty() &&
             dynamic_cast<BattleCommandMenuWindow*>(fight->battleWindows.back()) != nullptr;
    };
    ASSERT_EQ(RunJourney(o), 0);
    EXPECT_EQ(strike, c.partyFirst ? -1 : 1) << c.notice;
    const std::vector<std::string>& info = seen.info[at];
    EXPECT_NE(std::find(info.begin(), info.end(), c.notice), info.end()) << c.notice;
    EXPECT_TRUE(panel);
    if (c.partyFirst) {
      EXPECT_TRUE(menu) << "a member's turn comes first and shows the command menu";
    }
  }
}

}  // namespace
