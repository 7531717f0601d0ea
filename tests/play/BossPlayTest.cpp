// The boss battles through the whole shell (needs a display: runs under xvfb-run). The floor
// boss: the prepared "bosses" save (the strong party, one member wielding "デンジャーソード",
// another "ステューピッドの剣") goes down to floor 1 (seed 25 as the door is taken), walks to
// the stairs with encounters held off, and the generator's fixed value 0 makes the next floor
// draw its boss (Roll (200) = 1); the value is released once "FIGHTFIXBOSS" is on top. Keys
// end the walk-up's wait and pages and strike until the boss falls. The named boss: the
// --counters hook sets "BO" 1 on floor 1 and one step brings it. The screenshots stay in the
// build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/Action.h"
#include "app/ActionManager.h"
#include "app/LzssCodec.h"
#include "app/RandomGenerator.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/XmlDataFile.h"
#include "platform/Files.h"
#include "staging/FightBossScene.h"
#include "staging/FightFixBossScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowActions.h"
#include "ui/WindowStack.h"

namespace {

using playtest::Hold;
using playtest::PrepareSave;
using playtest::StackText;
using playtest::Tap;

int RunJourney(const ShellOptions& o) { return playtest::RunFromTitle(o, false, 3); }

// What the run showed frame by frame.
struct Frame {
  std::string stack;
  int outcome = -1;  // the floor boss's outcome state while it is on top
  float column = 0, row = 0, facing = 0;
  std::vector<std::string> names;  // the names of the top battle's queued actions
};
struct Seen {
  std::map<std::uint64_t, Frame> frames;
  // The transition the boss scene asked for last, with the texts it hands over.
  int kind = 0;
  std::string target, param, pushed, pushedParam;
  std::string background;

  std::uint64_t First(std::uint64_t from, const std::string& stack) const {
    for (auto it = frames.lower_bound(from); it != frames.end(); ++it)
      if (it->second.stack == stack) return it->first;
    return 0;
  }
  std::uint64_t FirstOutcome(int outcome) const {
    for (const auto& [frame, f] : frames)
      if (f.outcome == outcome) return frame;
    return 0;
  }
  bool Named(const std::string& name) const {
    for (const auto& [frame, f] : frames)
      if (std::count(f.names.begin(), f.names.end(), name) > 0) return true;
    return false;
  }
};

// The frames where the stack or the outcome changed, for a failure's message.
std::string Timeline(const Seen& seen) {
  std::string out, last;
  int lastOutcome = -2;
  for (const auto& [frame, f] : seen.frames) {
    if (f.stack == last && f.outcome == lastOutcome) continue;
    out += "\n" + std::to_string(frame) + " " + f.stack + " " + std::to_string(f.outcome);
    last = f.stack;
    lastOutcome = f.outcome;
  }
  return out;
}

const std::string* TextOf(std::intptr_t param) { return reinterpret_cast<const std::string*>(param); }

void Watch(ShellOptions& o, Seen& seen) {
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    Frame& f = seen.frames[frame];
    f.stack = StackText();
    GameSystem* gs = GameSystem::Instance();
    if (f.stack.rfind("TOWN", 0) == 0 && gs->random && frame < 60) *gs->random = RandomGenerator(25);
    if (PartyManager* party = gs->party; party && !party->trail.empty()) {
      f.column = party->trail.front().x / 32;
      f.row = party->trail.front().y / 32;
      f.facing = party->trail.front().facing;
    }
    const auto& stack = SceneManager::Instance()->Stack();
    if (stack.empty()) return;
    Scene* top = SceneManager::Instance()->Find(stack.front());
    auto* fight = dynamic_cast<FightScene*>(top);
    if (!fight) return;
    if (auto* boss = dynamic_cast<FightFixBossScene*>(fight)) {
      f.outcome = boss->outcome;
      // The walk-up has drawn with the fixed value; the battle draws from the seed.
      if (gs->random) gs->random->fixedValue = -1;
    }
    if (!fight->backgroundName.empty()) seen.background = fight->backgroundName;
    if (fight->request.kind != SceneRequest::kPop || !fight->request.target.empty()) {
      seen.kind = fight->request.kind;
      seen.target = fight->request.target;
      const bool text = fight->request.target == "EVENTSCRIPT" || fight->request.target == "TOWN";
      seen.param = text && fight->request.param ? *TextOf(fight->request.param) : "";
      if (fight->request.next) {
        seen.pushed = fight->request.next->target;
        seen.pushedParam = *TextOf(fight->request.next->param);
      }
    }
    if (!fight->actions) return;
    for (const ActionManager::Queue* q : {&fight->actions->ordered, &fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q) f.names.push_back(a->name);
  };
}

// The save folder's qarn.sav as a document.
bool ReadSave(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  auto file = platform::ReadWholeFile(dir.Path() + "/Quorvantis/qarn/save/qarn.sav");
  if (!file) return false;
  ByteBuffer text = LzssCodec::DecodeFileImage(reinterpret_cast<const char*>(file->data()), file->size());
  std::string error;
  return ParseXmlBytes(doc, text.view(), &error);
}

// The door at frame 60, floor 1 of seed 25 on (2, 12); up, right, up and right onto the
// stairs (17, 2) with encounters held off; the fixed value 0 from the last leg on. Then Z
// every six frames: the walk-up's wait and page, the strikes, the defeat page.
ShellOptions FloorBossRun(const testsupport::ScratchFolder& dir, std::int64_t frames, std::int32_t world,
                          std::int64_t lastKey) {
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, 7);
  Hold(&o.keys, 6, 32, "Up");
  Hold(&o.keys, 39, 22, "Right");
  Hold(&o.keys, 70, 8, "Up");
  Hold(&o.keys, 80, 36, "Right");
  Hold(&o.keys, 120, 32, "Up");
  Hold(&o.keys, 156, 24, "Right");
  std::vector<std::pair<std::string, std::int32_t>> counters = {{"EH", 50}};
  if (world != 1) counters.push_back({"面", world});
  o.counters.push_back({64, counters});
  DrawHook fixed;
  fixed.frame = 160;
  fixed.setsFixed = true;
  fixed.fixed = 0;
  o.draws.push_back(fixed);
  for (std::int64_t f = 200; f < lastKey; f += 6) Tap(&o.keys, static_cast<std::uint64_t>(f), "Z");
  return o;
}

// A folder with the built sample data and a loose "event.lua" whose "defeat" names an event.
void PrepareHookData(const testsupport::ScratchFolder& data) {
  const std::filesystem::path sample = std::string(QARN_BINARY_DIR) + "/sample-data";
  for (const auto& entry : std::filesystem::directory_iterator(sample))
    std::filesystem::create_symlink(entry.path(), std::filesystem::path(data.Path()) / entry.path().filename());
  data.Write("event.lua",
             "function inn()\nend\n\nfunction gameover()\nend\n\n"
             "function defeat()\n  return \"dream.lua\", \"main\"\nend\n");
}

bool IsBeaten(pugi::xml_document& doc, const std::string& boss) {
  const std::string defeated = doc.child("root").child("ボスデータ").child("boss").attribute("defeat").value();
  return defeated.find(boss) != std::string::npos;
}

TEST(BossPlayTest, TheFirstFloorsBossWalksUpFallsInFourAndTheTownFollowsWithTheWinSaved) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "bosses");
  ShellOptions o = FloorBossRun(dir, 1000, 1, 925);
  o.screenshots = {{260, playtest::ShotPath("boss-floor-map.png")},
                   {335, playtest::ShotPath("boss-floor-walk.png")},
                   {368, playtest::ShotPath("boss-floor-page.png")},
                   {500, playtest::ShotPath("boss-floor-battle.png")},
                   {915, playtest::ShotPath("boss-floor-quarters.png")}};
  Seen seen;
  Watch(o, seen);
  ASSERT_EQ(RunJourney(o), 0);

  const std::uint64_t boss = seen.First(60, "FIGHTFIXBOSS DUNGEON TOWN");
  ASSERT_NE(boss, 0u) << "the stairs' floor drew its boss";
  EXPECT_LT(boss, 260u);
  const Frame& walkUp = seen.frames[boss];
  EXPECT_EQ(walkUp.outcome, FightFixBossScene::kSettingUp);
  EXPECT_EQ(walkUp.column, 19) << "the boss map's start";
  EXPECT_EQ(walkUp.row, 7);
  EXPECT_EQ(walkUp.facing, 0);
  EXPECT_TRUE(seen.Named("普通ボス"));
  EXPECT_FALSE(seen.Named("ラスボス"));
  EXPECT_TRUE(seen.Named("魔王戦ドラ"));
  const std::uint64_t battle = seen.FirstOutcome(FightFixBossScene::kFighting);
  ASSERT_NE(battle, 0u) << "a key ended the wait and the page";
  EXPECT_EQ(seen.frames[battle].column, 8) << "eleven tiles to the left, the twelfth queued as the page opened";
  EXPECT_EQ(seen.frames[battle].row, 7);
  EXPECT_EQ(seen.background, "1～12面ボス.png");
  EXPECT_GT(seen.FirstOutcome(FightFixBossScene::kDefeatPlaying), battle) << "won";
  EXPECT_TRUE(seen.Named("ボス魔王スター四散"));

  const std::uint64_t town = seen.First(battle, "TOWN");
  ASSERT_NE(town, 0u) << "back to the town";
  EXPECT_EQ(seen.frames.rbegin()->second.stack, "TOWN");
  EXPECT_EQ(seen.frames[town].column, 25) << "where the party left the town";
  EXPECT_EQ(seen.frames[town].row, 4);
  pugi::xml_document doc;
  ASSERT_TRUE(ReadSave(dir, doc));
  EXPECT_TRUE(IsBeaten(doc, "第1層の主"));
  EXPECT_STREQ(doc.child("root").child("ゲームデータ").child("面").attribute("面").value(), "1");
}

TEST(BossPlayTest, TheDefeatHooksEventRunsOverTheTownAndLeavesThePartyAtItsArrival) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir, data;
  PrepareSave(dir, "bosses");
  PrepareHookData(data);
  ShellOptions o = FloorBossRun(dir, 1025, 1, 925);
  o.dataDir = data.Path();
  Tap(&o.keys, 985, "X");  // the event stand-in pops back to the town
  Seen seen;
  Watch(o, seen);
  ASSERT_EQ(RunJourney(o), 0);

  EXPECT_EQ(seen.kind, SceneRequest::kChangeAndPush) << Timeline(seen);
  EXPECT_EQ(seen.target, "TOWN");
  EXPECT_EQ(seen.param, "町");
  EXPECT_EQ(seen.pushed, "EVENTSCRIPT");
  EXPECT_EQ(seen.pushedParam, "dream.lua;main");
  const std::uint64_t event = seen.First(60, "EVENTSCRIPT TOWN");
  ASSERT_NE(event, 0u);
  EXPECT_LT(event, 985u);
  const std::uint64_t town = seen.First(event, "TOWN");
  ASSERT_NE(town, 0u) << "X ends the event" << Timeline(seen);
  EXPECT_EQ(seen.frames[town].column, 18);
  EXPECT_EQ(seen.frames[town].row, 21);
  EXPECT_EQ(seen.frames[town].facing, 4) << "facing left";
}

TEST(BossPlayTest, TheLastFloorsBossEndsInItsEventScriptAlone) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "bosses");
  // The keys stop as the event opens: more of them would page it through to the town.
  ShellOptions o = FloorBossRun(dir, 1400, 13, 1212);
  Seen seen;
  Watch(o, seen);
  ASSERT_EQ(RunJourney(o), 0);

  ASSERT_NE(seen.First(60, "FIGHTFIXBOSS DUNGEON TOWN"), 0u);
  EXPECT_TRUE(seen.Named("ラスボス"));
  EXPECT_FALSE(seen.Named("普通ボス"));
  EXPECT_EQ(seen.background, "13面ボス.png");
  EXPECT_EQ(seen.kind, SceneRequest::kChange) << Timeline(seen);
  EXPECT_EQ(seen.target, "EVENTSCRIPT");
  EXPECT_EQ(seen.param, "065.lua;main");
  EXPECT_NE(seen.First(60, "EVENTSCRIPT"), 0u) << "the event script alone on the stack";
  EXPECT_EQ(seen.frames.rbegin()->second.stack, "EVENTSCRIPT") << Timeline(seen);
  pugi::xml_document doc;
  ASSERT_TRUE(ReadSave(dir, doc));
  EXPECT_TRUE(doc.child("root").child("イベントデータ").child("event065"));
  EXPECT_TRUE(IsBeaten(doc, "第13層の主"));
}

// ---- the named boss ----

// The info texts a battle's queued info boxes show.
struct InfoText : InfoWindowAction {
  static std::string InfoWindowAction::*Member() { return &InfoText::text_; }
};

struct NamedSeen {
  std::map<std::uint64_t, std::string> stacks;
  std::vector<std::string> infos;
  std::map<std::string, std::int32_t> counters;  // at the first frame back on the floor
  std::vector<std::int32_t> bonus, stars;        // the members' then
  std::vector<std::string> members;              // their names (CP932)
  std::vector<std::int32_t> stoneBonus;          // the inheritance stones' at the end
  int kind = 0;
  std::string target, param;
  std::uint64_t back = 0;

  std::uint64_t First(std::uint64_t from, const std::string& stack) const {
    for (auto it = stacks.lower_bound(from); it != stacks.end(); ++it)
      if (it->second == stack) return it->first;
    return 0;
  }
  std::string Timeline() const {
    std::string out, last;
    for (const auto& [frame, stack] : stacks)
      if (stack != last) out += "\n" + std::to_string(frame) + " " + (last = stack);
    return out;
  }
};

// Floor 1 of the save, the named boss drawn for the next step ("BO" 1 in the ordinary mode),
// one step up; Down (escape) on the first turns, then Z strikes until lastKey.
ShellOptions NamedBossRun(const testsupport::ScratchFolder& dir, const std::string& save, std::int64_t frames,
                          std::int32_t tb, std::int64_t lastKey) {
  PrepareSave(dir, save);
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, 7);
  Hold(&o.keys, 6, 32, "Up");
  Hold(&o.keys, 39, 22, "Right");
  o.counters.push_back({64, {{"BO", 1}, {"RE", 1}, {"YE", 0}, {"EH", 1}, {"TB", tb}}});
  Hold(&o.keys, 70, 4, "Up");
  for (std::int64_t f = 150; f < 200; f += 6) Tap(&o.keys, static_cast<std::uint64_t>(f), "Down");
  for (std::int64_t f = 203; f < lastKey; f += 6) Tap(&o.keys, static_cast<std::uint64_t>(f), "Z");
  return o;
}

void WatchNamed(ShellOptions& o, NamedSeen& seen) {
  o.onFrame = [&seen](std::uint64_t frame, const platform::Window&) {
    const std::string stack = StackText();
    const std::string before = seen.stacks.empty() ? "" : seen.stacks.rbegin()->second;
    seen.stacks[frame] = stack;
    PartyManager* party = GameSystem::Instance()->party;
    if (!party) return;
    seen.stoneBonus.clear();
    for (Character* stone : party->stones) seen.stoneBonus.push_back(stone->GetInt(attr::kBonusExp));
    if (!seen.back && before.rfind("FIGHTBOSS", 0) == 0 && stack == "DUNGEON TOWN") {
      seen.back = frame;
      for (const char* key : {"TB", "LIM", "RT", "SS", "SR"}) seen.counters[key] = party->GetCounter(key);
      for (Character* m : party->party) {
        seen.bonus.push_back(m->GetInt(attr::kBonusExp));
        seen.stars.push_back(m->GetInt(attr::kStars));
        seen.members.push_back(m->GetString(attr::kName));
      }
    }
    const auto& names = SceneManager::Instance()->Stack();
    if (names.empty()) return;
    auto* boss = dynamic_cast<FightBossScene*>(SceneManager::Instance()->Find(names.front()));
    if (!boss) return;
    if (boss->request.target == "EVENTSCRIPT") {
      seen.kind = boss->request.kind;
      seen.target = boss->request.target;
      seen.param = *TextOf(boss->request.param);
    }
    if (!boss->actions) return;
    for (const ActionManager::Queue* q : {&boss->actions->ordered, &boss->actions->main, &boss->actions->parallel})
      for (Action* a : *q)
        if (auto* info = dynamic_cast<InfoWindowAction*>(a)) seen.infos.push_back(info->*InfoText::Member());
  };
}

TEST(BossPlayTest, TheFirstNamedBossCannotBeFledAndItsWinPaysFillsAndStartsTheRush) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  ShellOptions o = NamedBossRun(dir, "bosses", 900, 0, 800);
  o.screenshots = {{300, playtest::ShotPath("boss-named-battle.png")}};
  NamedSeen seen;
  WatchNamed(o, seen);
  ASSERT_EQ(RunJourney(o), 0);

  ASSERT_NE(seen.First(60, "FIGHTBOSS DUNGEON TOWN"), 0u) << seen.Timeline();
  EXPECT_NE(std::find(seen.infos.begin(), seen.infos.end(), "逃げられない"), seen.infos.end()) << "an escape try";
  ASSERT_NE(seen.back, 0u) << "won and back on the floor" << seen.Timeline();
  EXPECT_EQ(seen.counters["TB"], 1);
  EXPECT_EQ(seen.counters["LIM"], 3000);
  EXPECT_EQ(seen.counters["RT"], 3) << "STAR RUSH";
  EXPECT_EQ(seen.counters["SS"], 7);
  EXPECT_EQ(seen.counters["SR"], 1);
  // 二郎's turn comes first after the escape try: his self-destructing sword fells the boss
  // and takes him from the party, so the win pays the three who are left.
  ASSERT_EQ(seen.bonus.size(), 3u);
  EXPECT_EQ(std::count(seen.members.begin(), seen.members.end(), "二郎"), 0);
  for (std::size_t i = 0; i < seen.bonus.size(); ++i) {
    const std::int32_t extra = seen.bonus[i] - 20000;
    EXPECT_TRUE(extra == 0 || extra == 375 || extra == 4 * 375)
        << i << ": " << seen.bonus[i] << " (the win, and the boss's own for its slayer)";
    EXPECT_EQ(seen.stars[i], 10) << i;
  }
}

TEST(BossPlayTest, TheFifthNamedBossLeadsIntoItsEventScriptAlone) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  ShellOptions o = NamedBossRun(dir, "bosses", 2250, 4, 2200);
  NamedSeen seen;
  WatchNamed(o, seen);
  ASSERT_EQ(RunJourney(o), 0);
  EXPECT_EQ(seen.kind, SceneRequest::kChange) << seen.Timeline();
  EXPECT_EQ(seen.param, "069.lua;main");
  EXPECT_NE(seen.First(60, "EVENTSCRIPT"), 0u) << seen.Timeline();
  EXPECT_EQ(seen.stacks.rbegin()->second, "TOWN") << "the event leads on to the town" << seen.Timeline();
}

TEST(BossPlayTest, AWeakPartyLosesToTheNamedBossAndItsStonesKeepTheDefeatBonus) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  ShellOptions o = NamedBossRun(dir, "weak", 900, 0, 850);
  NamedSeen seen;
  WatchNamed(o, seen);
  ASSERT_EQ(RunJourney(o), 0);
  ASSERT_NE(seen.First(60, "GAMEOVER FIGHTBOSS DUNGEON TOWN"), 0u) << seen.Timeline();
  ASSERT_FALSE(seen.stoneBonus.empty()) << seen.Timeline();
  EXPECT_EQ(seen.stoneBonus.back(), 20000);
}

}  // namespace
