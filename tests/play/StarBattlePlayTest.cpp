// The star battles, mach mode and the STAR RUSH rounds through the whole shell (needs a
// display: runs under xvfb-run): the strong party of a prepared save (stars-10, stars-0,
// level-short) stands on floor 1, the --counters hook sets the drawn outcome and one step
// brings the battle. "YE" 19 with "RE" 1 and "STAR" 3 is the star battle against 904 ending in
// three sevens and STAR RUSH; "RT" 1 with "ROUND" 5 is the star-chance battle; "GMO" 4 the
// mach battle; "RT" 3 the rounds. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "field/DungeonScene.h"
#include "media/Graphics.h"
#include "media/MusicMixer.h"
#include "platform/Image.h"
#include "staging/FightStar2Scene.h"
#include "staging/FightStarScene.h"
#include "staging/MachModeScene.h"
#include "staging/StarRushScene.h"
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
  std::map<std::uint64_t, std::vector<std::string>> shown;  // the battle's sprites; "floor:" the banner
  std::map<std::uint64_t, std::map<std::string, std::int32_t>> counters;
  std::map<std::uint64_t, std::vector<int>> digits;
  std::map<std::uint64_t, int> standing;  // the battle's enemies still drawn
  std::string enemy;
  Character* panelMember = nullptr;
  Character* actor = nullptr;

  std::uint64_t FirstShowing(const std::string& picture, std::uint64_t from = 0) const {
    return playtest::FirstFrame(shown, from, [&](const std::vector<std::string>& names) {
      return std::count(names.begin(), names.end(), picture) > 0;
    });
  }
  std::uint64_t FirstStack(std::uint64_t from, const std::string& stack) const {
    return playtest::FirstFrame(stacks, from, [&](const std::string& s) { return s == stack; });
  }
  // The first frame from `from` with the named scene on top.
  std::uint64_t FirstTop(std::uint64_t from, const std::string& top) const {
    return playtest::FirstFrame(stacks, from, [&](const std::string& s) { return s.rfind(top + " ", 0) == 0; });
  }
};

void Watch(ShellOptions& o, Seen& seen) {
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    seen.stacks[frame] = StackText();
    PartyManager* party = GameSystem::Instance()->party;
    if (party)
      for (const char* key : {"RT", "ROUND", "EXP", "SR", "LIM", "GMO", "DEATHFEINT", "STAR"})
        seen.counters[frame][key] = party->GetCounter(key);
    const auto& stack = SceneManager::Instance()->Stack();
    if (stack.empty()) return;
    Scene* top = SceneManager::Instance()->Find(stack.front());
    // The floor's banner, as its overlay picks it.
    if (party && dynamic_cast<DungeonScene*>(top))
      seen.shown[frame].push_back(std::string("floor:") +
                                  (party->GetCounter("RT") > 0
                                       ? "ＳＴＡＲ　ＲＵＳＨ！！.png"
                                       : DungeonScene::BannerPicture(party->GetCounter("GMO"))));
    auto* fight = dynamic_cast<FightScene*>(top);
    if (!fight || !fight->actions) return;
    if (fight->targetUnit) seen.enemy = fight->targetUnit->GetString(attr::kName);
    seen.actor = fight->actingUnit;
    if (auto* star = dynamic_cast<FightStarScene*>(fight); star && star->singlePanel)
      seen.panelMember = star->singlePanel->Member();
    seen.digits[frame].assign(fight->reelDigits.begin(), fight->reelDigits.end());
    int standing = 0;
    for (Character* e : fight->liveEnemies) standing += e->visible ? 1 : 0;
    seen.standing[frame] = standing;
    for (const ActionManager::Queue* q : {&fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* sprite = dynamic_cast<SpriteAction*>(a)) seen.shown[frame].push_back(sprite->name);
  };
}

// The save file's パーティデータ element (its attributes are the game counters).
pugi::xml_node SavedPartyData(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  return playtest::SavedRoot(dir, doc).child("パーティデータ");
}

// The floor saves as the main menu's "セーブ" does (without walking through the menu), on the
// first frame back on the floor after `battle` was on top.
void SaveOnFloor(ShellOptions& o, std::string battle) {
  auto inner = o.onFrame;
  o.onFrame = [inner, battle, fought = false, saved = false](std::uint64_t frame, const platform::Window& w) mutable {
    inner(frame, w);
    const std::string stack = StackText();
    if (stack.rfind(battle + " ", 0) == 0) fought = true;
    if (fought && !saved && stack == "DUNGEON TOWN") saved = GameSystem::Instance()->SaveGame(save_file::kFileName);
  };
}

TEST(StarBattlePlayTest, AStarNoticeBringsTheStarBattleAndStarRush) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "stars-10");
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
    const char* save;  // the members' "星の数": 0 (one member a level short) or 10
    bool won;
  } cases[] = {{"no stars", "level-short", false}, {"ten stars", "stars-10", true}};
  for (const Case& c : cases) {
    testsupport::ScratchFolder dir;
    PrepareSave(dir, c.save);
    ShellOptions o = playtest::SampleRun(dir.Path(), 1400, 7);
    KeysToTheDungeon(&o.keys);
    o.counters.push_back({64, {{"RT", 1}, {"ROUND", 5}, {"EXP", 7}, {"SR", 0}, {"LIM", 500}, {"EH", 1}}});
    Hold(&o.keys, 70, 8, "Up");                                 // one step
    for (int f = 100; f < 1300; f += 10) Tap(&o.keys, f, "Z");  // the button prompt, the level-up pages
    o.screenshots = {{700, playtest::ShotPath(std::string("star-chance-") + (c.won ? "won" : "lost") + ".png")}};
    Seen seen;
    Watch(o, seen);
    std::int32_t level = 0;
    auto watch = o.onFrame;
    o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
      watch(frame, w);
      if (PartyManager* party = GameSystem::Instance()->party; party && party->party.size() > 1)
        level = party->party[1]->GetInt(attr::kLevel);
    };
    SaveOnFloor(o, "FIGHTSTAR2");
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
      EXPECT_EQ(seen.counters[back]["EXP"], 3) << c.name << ": one each for the four";
      EXPECT_EQ(level, 21) << c.name << ": the member a level short went up";
    }
    pugi::xml_document doc;
    const pugi::xml_node saved = SavedPartyData(dir, doc);
    EXPECT_EQ(saved.attribute("RT").as_int(), c.won ? seen.counters[back]["RT"] : 0) << c.name;
    if (c.won) {
      EXPECT_EQ(saved.attribute("ROUND").as_int(), 0) << c.name << ": a new rush";
    }
  }
}

// Keeps the presented picture as a build artefact (tests/play/NAME) `delay` frames after the
// first frame on which `when` holds; the frame the journey reaches it is not fixed beforehand.
void ShotWhen(ShellOptions& o, const std::string& name, std::function<bool(std::uint64_t)> when, int delay = 0) {
  auto inner = o.onFrame;
  o.onFrame = [inner, name, when, delay, at = std::uint64_t{0}](std::uint64_t frame,
                                                                const platform::Window& w) mutable {
    inner(frame, w);
    if (at == 0 && when(frame)) at = frame + static_cast<std::uint64_t>(delay);
    if (at != 0 && frame == at) {
      std::vector<std::uint8_t> rgba;
      EXPECT_TRUE(Graphics::Instance()->ReadBackBuffer(&rgba) &&
                  platform::WritePng(playtest::ShotPath(name), Graphics::kBackWidth, Graphics::kBackHeight, rgba))
          << name;
    }
  };
}

// The predicate of ShotWhen: the picture is shown on that frame.
std::function<bool(std::uint64_t)> Showing(const Seen& seen, std::string picture) {
  return [&seen, picture](std::uint64_t frame) {
    auto it = seen.shown.find(frame);
    return it != seen.shown.end() && std::count(it->second.begin(), it->second.end(), picture) > 0;
  };
}

// Every 40 frames from `from` one step, up and down by turns, and Z every 10 frames (the
// button prompts and pages); keys that reach a battle are not read by it.
void KeepWalking(std::vector<KeyEvent>* keys, std::uint64_t from, std::uint64_t to) {
  bool up = true;
  for (std::uint64_t f = from; f < to; f += 40, up = !up) Hold(keys, f, 8, up ? "Up" : "Down");
  for (std::uint64_t f = from + 20; f < to; f += 10) Tap(keys, f, "Z");
}

// Sets counters `delay` frames into each floor visit in order, once each (the dungeon redraws
// its countdown on every return, so each next block needs its "EH" 1 again); a visit that
// ends sooner takes them on its last frame.
void OnEachReturn(ShellOptions& o, std::vector<std::map<std::string, std::int32_t>> visits, std::uint64_t delay = 0) {
  auto inner = o.onFrame;
  o.onFrame = [inner, visits, delay, next = std::size_t{0}, since = std::uint64_t{0}, away = true](
                  std::uint64_t frame, const platform::Window& w) mutable {
    inner(frame, w);
    const bool floor = StackText() == "DUNGEON TOWN";
    if (floor && away) since = frame;
    away = !floor;
    if (floor && frame == since + delay && next < visits.size() && GameSystem::Instance()->party) {
      for (const auto& [key, value] : visits[next]) GameSystem::Instance()->party->SetCounter(key, value);
      ++next;
    }
  };
}

TEST(StarBattlePlayTest, AStarMissScramblesTheReelAndSwitchesToMachMode) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "stars-10");
  ShellOptions o = playtest::SampleRun(dir.Path(), 1000, 7);
  KeysToTheDungeon(&o.keys);
  o.counters.push_back({64, {{"YE", 19}, {"RE", 2}, {"MO", 4}, {"STAR", 0}, {"EH", 1}}});
  Hold(&o.keys, 70, 8, "Up");
  Seen seen;
  Watch(o, seen);
  ShotWhen(
      o, "star-miss-reel.png",
      [&](std::uint64_t f) { return seen.counters[f]["GMO"] == 4 && StackText().rfind("FIGHTSTAR", 0) == 0; }, 10);
  ShotWhen(o, "star-miss-mach-mode.png", Showing(seen, "floor:マッハモード.png"), 120);
  ASSERT_EQ(RunJourney(o), 0);
  const std::uint64_t star = seen.FirstTop(60, "FIGHTSTAR");
  ASSERT_NE(star, 0u);
  std::size_t reel = 0;
  for (const auto& [frame, names] : seen.shown) {
    if (frame < star) continue;
    std::size_t digits = 0;
    for (int d = 1; d <= 7; ++d) digits += std::count(names.begin(), names.end(), FightScene::GetDigitPictureName(d));
    reel = std::max(reel, digits);
  }
  EXPECT_GE(reel, 3u) << "the scrambled reel";
  const std::uint64_t back = seen.FirstStack(star, "DUNGEON TOWN");
  ASSERT_NE(back, 0u);
  EXPECT_GE(seen.FirstShowing("floor:マッハモード.png", back), back);
  EXPECT_EQ(seen.counters[back]["GMO"], 4);
}

TEST(StarBattlePlayTest, TheRouletteStopsOnAStarEnemy) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "stars-10");
  ShellOptions o = playtest::SampleRun(dir.Path(), 900, 7);
  KeysToTheDungeon(&o.keys);
  for (std::uint64_t f = 120; f < 400; f += 20) Tap(&o.keys, f, "Z");  // stops the roulette
  Seen seen;
  Watch(o, seen);
  bool roulette = false;
  auto watch = o.onFrame;
  o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
    watch(frame, w);
    auto* floor = dynamic_cast<DungeonScene*>(SceneManager::Instance()->Find("DUNGEON"));
    // A step turns "YE" 16 into 19 first, so only a direct encounter shows the roulette.
    if (frame == 70 && floor && StackText() == "DUNGEON TOWN") {
      PartyManager* party = GameSystem::Instance()->party;
      party->SetCounter("YE", 16);
      party->SetCounter("RE", 1);
      party->SetCounter("EH", 0);
      floor->RunEncounter();
    }
    if (floor && floor->fieldActions)
      for (const ActionManager::Queue* q : {&floor->fieldActions->main, &floor->fieldActions->parallel})
        for (Action* a : *q) roulette = roulette || dynamic_cast<CutInRouletteAction*>(a) != nullptr;
  };
  ShotWhen(
      o, "star-roulette.png", [&](std::uint64_t) { return roulette; }, 10);
  ASSERT_EQ(RunJourney(o), 0);
  EXPECT_TRUE(roulette);
  const std::uint64_t star = seen.FirstTop(70, "FIGHTSTAR");
  ASSERT_NE(star, 0u);
  EXPECT_EQ(seen.enemy, "ほしのこ" + std::to_string(seen.counters[star]["STAR"] + 1)) << "901 + \"STAR\"";
}

TEST(StarBattlePlayTest, AReachHitEntersTheRushAndTheNextEncounterPlaysItsRounds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "stars-10");
  ShellOptions o = playtest::SampleRun(dir.Path(), 2600, 7);
  KeysToTheDungeon(&o.keys);
  o.counters.push_back({64, {{"RE", 1}, {"RA", 6}, {"YE", 0}, {"SG", 0}, {"TF", 0}, {"EH", 1}}});
  Hold(&o.keys, 70, 8, "Up");
  // The battle: "通常攻撃" and the target by turns.
  for (std::uint64_t f = 150; f < 1400; f += 12) {
    Tap(&o.keys, f, "Up");
    Tap(&o.keys, f + 6, "Z");
  }
  KeepWalking(&o.keys, 1400, 2600);
  Seen seen;
  Watch(o, seen);
  SaveOnFloor(o, "FIGHT");
  OnEachReturn(o, {{}, {{"EH", 1}}});
  ShotWhen(o, "reach-hit-star-rush.png", Showing(seen, "ＳＴＡＲ　ＲＵＳＨ突入.png"), 40);
  ShotWhen(o, "reach-hit-floor.png", Showing(seen, "floor:ＳＴＡＲ　ＲＵＳＨ！！.png"), 4);
  ASSERT_EQ(RunJourney(o), 0);
  const std::uint64_t fight = seen.FirstTop(60, "FIGHT");
  ASSERT_NE(fight, 0u);
  const std::uint64_t entry = seen.FirstShowing("ＳＴＡＲ　ＲＵＳＨ突入.png", fight);
  ASSERT_NE(entry, 0u) << "the hit announces STAR RUSH";
  const std::uint64_t back = seen.FirstStack(entry, "DUNGEON TOWN");
  ASSERT_NE(back, 0u);
  EXPECT_NE(seen.FirstShowing("floor:ＳＴＡＲ　ＲＵＳＨ！！.png", back), 0u);
  pugi::xml_document doc;
  EXPECT_EQ(SavedPartyData(dir, doc).attribute("RT").as_int(), 3);
  const std::uint64_t rounds = seen.FirstStack(back, "STARRUSH STARRUSHUNIT DUNGEON TOWN");
  EXPECT_NE(rounds, 0u) << "the next encounter plays the rounds";
}

TEST(StarBattlePlayTest, MachModeIsOneStroke) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  struct Case {
    const char* name;
    std::int32_t re, ra;
  } cases[] = {{"hit", 1, 3}, {"no reach", 6, 3}, {"reach without staging", 5, 0}};
  for (const Case& c : cases) {
    testsupport::ScratchFolder dir;
    PrepareSave(dir, "stars-10");
    ShellOptions o = playtest::SampleRun(dir.Path(), c.re == 1 ? 1400 : 700, 7);
    KeysToTheDungeon(&o.keys);
    o.counters.push_back(
        {64, {{"GMO", 4}, {"MC", 50}, {"RE", c.re}, {"RA", c.ra}, {"YE", 0}, {"SG", 0}, {"TF", 0}, {"EH", 1}}});
    Hold(&o.keys, 70, 8, "Up");
    for (std::uint64_t f = 150; f < 1300; f += 10) Tap(&o.keys, f, "Z");  // the reach's button prompt
    Seen seen;
    Watch(o, seen);
    const std::string shot = std::string("mach-") + (c.re == 1 ? "hit" : c.re == 6 ? "no-reach" : "unstaged");
    ShotWhen(o, shot + "-floor.png", Showing(seen, "floor:マッハモード.png"), 2);
    ShotWhen(
        o, shot + "-stroke.png", [&](std::uint64_t f) { return seen.standing.count(f) && seen.standing[f] < 3; }, 4);
    if (c.ra != 0) ShotWhen(o, shot + "-reach.png", Showing(seen, "リーチ.png"), 10);
    if (c.re == 1) ShotWhen(o, shot + "-star-rush.png", Showing(seen, "ＳＴＡＲ　ＲＵＳＨ突入.png"), 40);
    ASSERT_EQ(RunJourney(o), 0) << c.name;
    EXPECT_NE(seen.FirstShowing("floor:マッハモード.png", 60), 0u) << c.name;
    const std::uint64_t mach = seen.FirstTop(60, "MACHMODE");
    ASSERT_NE(mach, 0u) << c.name;
    const std::size_t digits = c.re == 6 ? 3 : 2;
    EXPECT_EQ(seen.digits[mach].size(), digits) << c.name << ": every digit drawn at once";
    const std::uint64_t back = seen.FirstStack(mach, "DUNGEON TOWN");
    ASSERT_NE(back, 0u) << c.name << ": back to the floor";
    EXPECT_EQ(seen.standing[back - 1], c.ra == 0 ? 1 : 0) << c.name << ": only an unstaged reach spares one";
    EXPECT_EQ(seen.FirstShowing("リーチ.png", mach) != 0, c.ra != 0 && c.re != 6) << c.name;
    if (c.re == 1) {
      EXPECT_GT(seen.FirstShowing("ＳＴＡＲ　ＲＵＳＨ突入.png", mach), mach) << c.name;
      EXPECT_EQ(seen.counters[back]["RT"], 3) << c.name;
    }
  }
}

TEST(StarBattlePlayTest, TheRushPlaysItsRoundsInBlocksThenTheStarChance) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "stars-10");
  ShellOptions o = playtest::SampleRun(dir.Path(), 2000, 7);
  KeysToTheDungeon(&o.keys);
  o.counters.push_back(
      {64, {{"RT", 3}, {"ROUND", 8}, {"パターン", 5}, {"DEATHFEINT", 1}, {"SR", 0}, {"EXP", 0}, {"EH", 1}}});
  KeepWalking(&o.keys, 70, 2000);
  Seen seen;
  Watch(o, seen);
  std::map<std::uint64_t, std::string> backgrounds;
  std::map<std::uint64_t, bool> unitOnTop;
  std::map<std::uint64_t, std::size_t> picture;  // a hash of the presented picture
  std::map<std::uint64_t, std::size_t> sources;  // the tunes playing or fading during the rounds
  auto watch = o.onFrame;
  o.onFrame = [&](std::uint64_t frame, const platform::Window& w) {
    watch(frame, w);
    const auto& stack = SceneManager::Instance()->Stack();
    if (stack.empty()) return;
    unitOnTop[frame] = stack.front() == "STARRUSHUNIT";
    if (MusicMixer* music = GameSystem::Instance()->music.get(); music && stack.front().rfind("STARRUSH", 0) == 0) {
      sources[frame] = music->PlayingCount() + music->PendingCount();
    }
    if (auto* round = dynamic_cast<StarRushScene*>(SceneManager::Instance()->Find(stack.front())); round)
      backgrounds[frame] = round->backgroundName;
    std::vector<std::uint8_t> rgba;
    if (Graphics::Instance()->ReadBackBuffer(&rgba))
      picture[frame] =
          std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(rgba.data()), rgba.size()));
  };
  SaveOnFloor(o, "FIGHTSTAR2");
  OnEachReturn(o, {{}, {{"EH", 1}}, {{"EH", 1}}});
  ShotWhen(o, "rush-round-title.png", Showing(seen, "ＲＯＵＮＤ.png"), 4);
  ShotWhen(o, "rush-strike.png", [&](std::uint64_t f) { return seen.standing.count(f) && seen.standing[f] == 2; });
  ShotWhen(o, "rush-counter.png", [&](std::uint64_t f) { return seen.counters[f]["EXP"] > 0; });
  ShotWhen(o, "rush-floor-between.png", Showing(seen, "floor:ＳＴＡＲ　ＲＵＳＨ！！.png"), 4);
  ShotWhen(
      o, "rush-red-round.png", [&](std::uint64_t f) { return seen.counters[f]["ROUND"] == 12; }, 40);
  ASSERT_EQ(RunJourney(o), 0);

  // Rounds 9 and 10 over the play-dead scenery, on blue (pattern 5 before round 11).
  const std::uint64_t first = seen.FirstTop(60, "STARRUSH");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(seen.counters[first]["ROUND"], 9);
  EXPECT_EQ(backgrounds[first], "sr青.png");
  EXPECT_NE(seen.FirstShowing("背景ーＣ.png", first), 0u);
  const std::uint64_t between = seen.FirstStack(first, "DUNGEON TOWN");
  ASSERT_NE(between, 0u);
  EXPECT_EQ(seen.counters[between]["ROUND"], 10);
  EXPECT_NE(seen.FirstShowing("floor:ＳＴＡＲ　ＲＵＳＨ！！.png", between), 0u);
  const std::int32_t banked = seen.counters[between]["EXP"];
  EXPECT_GT(banked, 0) << "two rounds banked";
  // Rounds 11 to 15 in red, the play-dead scenery cleared.
  const std::uint64_t second = seen.FirstTop(between, "STARRUSH");
  ASSERT_NE(second, 0u);
  EXPECT_EQ(seen.counters[second]["ROUND"], 11);
  EXPECT_EQ(seen.counters[second]["DEATHFEINT"], 0);
  EXPECT_EQ(backgrounds[second], "sr赤.png");
  const std::uint64_t again = seen.FirstStack(second, "DUNGEON TOWN");
  ASSERT_NE(again, 0u);
  EXPECT_EQ(seen.counters[again]["ROUND"], 15);
  // Then the star chance, which the ten stars win: the rush goes on.
  const std::uint64_t chance = seen.FirstStack(again, "FIGHTSTAR2 DUNGEON TOWN");
  ASSERT_NE(chance, 0u);
  const std::uint64_t after = seen.FirstStack(chance, "DUNGEON TOWN");
  ASSERT_NE(after, 0u);
  pugi::xml_document doc;
  const pugi::xml_node saved = SavedPartyData(dir, doc);
  EXPECT_EQ(saved.attribute("ROUND").as_int(), 0);
  EXPECT_EQ(saved.attribute("EXP").as_int(), seen.counters[again]["EXP"]) << "the banked experience is kept";
  EXPECT_GT(saved.attribute("RT").as_int(), 0);
  // The first round stopped the floor's tune; from the second block on the rush's tune is never
  // started again over itself (a stopped copy would fade beside the new one).
  for (auto it = sources.lower_bound(second); it != sources.end(); ++it)
    EXPECT_LE(it->second, 1u) << it->first << ": the tune is kept, not restarted round by round";
  // The controller draws nothing: a frame with it on top presents the picture before it.
  int checked = 0;
  for (const auto& [frame, on] : unitOnTop)
    if (on && picture.count(frame) && picture.count(frame - 1) && !unitOnTop[frame - 1]) {
      EXPECT_EQ(picture[frame], picture[frame - 1]) << frame;
      ++checked;
    }
  EXPECT_GT(checked, 0);
}

}  // namespace
