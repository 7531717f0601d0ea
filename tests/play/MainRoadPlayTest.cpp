// The main road and the defeat through the whole shell with the key files kept beside this
// test (needs a display: runs under xvfb-run). Each run reads its key file as the game binary
// would (tests/play/*.keys name the replay command), prepares the save folder, watches the
// scene stack and the party on chosen frames and reads the save file afterwards. The
// screenshots stay in build/tests/play/ as artefacts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/Shell.h"
#include "app/actions/EffectActions.h"
#include "app/main/GameShell.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/GameOverScene.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/WindowStack.h"
#include "ui/windows/NoticeWindows.h"

namespace {

using playtest::PrepareSave;

using playtest::ShotPath;

std::string KeyFilePath(const std::string& name) { return std::string(QARN_SOURCE_DIR) + "/tests/play/" + name; }

// The save file as a document; its パーティデータ element.
pugi::xml_node ReadSave(const testsupport::ScratchFolder& dir, pugi::xml_document& doc) {
  return playtest::SavedRoot(dir, doc).child("パーティデータ");
}

std::vector<pugi::xml_node> Children(pugi::xml_node list) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : list.children("キャラクター")) out.push_back(c);
  return out;
}

struct Member {
  std::string guid;
  std::int32_t exp = 0, items = 0, kills = 0;
  std::int32_t bonus = 0;  // "BEXP", which the battle's blows raise
  // The member as the save keeps it; the bonus experience is compared on its own.
  bool operator==(const Member& o) const {
    return guid == o.guid && exp == o.exp && items == o.items && kills == o.kills;
  }
};

// What a run saw on a frame.
struct Seen {
  std::string stack;
  std::vector<Member> party;
  TrailPoint head;
  std::string topWindow;
  std::string saveText;       // the save window's question or answer
  std::vector<int> quarters;  // the anchor flags of a burst's quarters in the battle
};

// Fills *seen on every frame of the run; *lastFrame is the last frame run.
void Watch(ShellOptions& o, std::map<std::uint64_t, Seen>* seen, std::uint64_t* lastFrame) {
  o.onFrame = [seen, lastFrame](std::uint64_t frame, const platform::Window&) {
    *lastFrame = frame;
    Seen& s = (*seen)[frame];
    s.stack = playtest::StackText();
    GameSystem* gs = GameSystem::Instance();
    if (PartyManager* party = gs->party) {
      for (Character* c : party->party)
        s.party.push_back({c->GetString(attr::kGuid), c->GetInt(attr::kExp),
                           static_cast<std::int32_t>(c->GetItemCount()), c->GetInt(attr::kEnemiesDefeated),
                           c->GetInt(attr::kBonusExp)});
      if (!party->trail.empty()) s.head = party->trail.front();
    }
    if (auto* fight = dynamic_cast<FightScene*>(SceneManager::Instance()->Find("FIGHT")); fight && fight->actions)
      for (Action* a : fight->actions->main)
        if (auto* quarter = dynamic_cast<BoxFadeAction*>(a)) s.quarters.push_back(quarter->flags);
    if (WindowStack* windows = gs->windowStack.get(); windows && windows->Top()) {
      s.topWindow = windows->Top()->GetName();
      if (auto* save = dynamic_cast<const SaveWindow*>(windows->Top()); save && save->question)
        s.saveText = windowtest::Shown(*save->question);
    }
  };
}

// The dungeon's outcome counters as the ctest entries set them (--counters) on the first floor
// just before the key files' one step: no reach, no notice, no siren, and the encounter due
// on that step.
const CounterHook kPlainFight = playtest::PlainEncounter(85);

// The scene stacks of a run where they changed, for the failure messages.
std::string Stacks(const std::map<std::uint64_t, Seen>& seen) {
  std::string out, last = "-";
  for (const auto& [frame, s] : seen)
    if (s.stack != last) out += "\n  " + std::to_string(frame) + ": " + (last = s.stack);
  return out;
}

ShellOptions FromKeyFile(const testsupport::ScratchFolder& dir, const std::string& keys, std::int64_t frames,
                         std::int64_t seed) {
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  std::string error;
  EXPECT_TRUE(ReadKeyFile(KeyFilePath(keys), &o.keys, &error)) << error;
  return o;
}

TEST(MainRoadPlayTest, ContinueWinABattleReturnSaveQuitAndContinueAgain) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "win");
  ShellOptions o = FromKeyFile(dir, "main-road.keys", 1100, 3);
  o.counters.push_back(kPlainFight);
  o.screenshots = {{10, ShotPath("main-road-title.png")},  {30, ShotPath("main-road-town.png")},
                   {85, ShotPath("main-road-field.png")},  {150, ShotPath("main-road-battle.png")},
                   {479, ShotPath("main-road-burst.png")}, {965, ShotPath("main-road-return.png")},
                   {1060, ShotPath("main-road-saved.png")}};
  std::uint64_t last = 0;
  std::map<std::uint64_t, Seen> seen;
  Watch(o, &seen, &last);
  ASSERT_EQ(RunShell(o), 0);

  EXPECT_EQ(seen[10].stack, "TITLE") << Stacks(seen);
  EXPECT_EQ(seen[30].stack, "TOWN") << "the title changed to the town";
  ASSERT_EQ(seen[30].party.size(), 4u) << "the saved party";
  EXPECT_EQ(seen[85].stack, "DUNGEON TOWN") << "the door";
  EXPECT_EQ(seen[150].stack, "FIGHT DUNGEON TOWN") << "the step's encounter" << Stacks(seen);
  EXPECT_EQ(seen[479].quarters, (std::vector<int>{10, 9, 6, 5})) << "the first felled enemy parts from its centre";
  EXPECT_EQ(seen[740].stack, "DUNGEON TOWN") << "the battle won pops back" << Stacks(seen);
  EXPECT_EQ(seen[789].stack, "DUNGEON TOWN") << "the circle's question waits for its answer";
  EXPECT_EQ(seen[791].stack, "TOWN") << "the circle pops to the town";
  EXPECT_EQ(seen[965].head, (TrailPoint{25 * 32, 4 * 32, 2})) << "back where the town was left, on the door cell";
  EXPECT_EQ(seen[1000].saveText, SaveWindow::kQuestion);
  EXPECT_EQ(seen[1060].saveText, SaveWindow::kSaved);
  EXPECT_LT(last, 1100u) << "X on the answer ended the game before the frames ran out";
  EXPECT_EQ(seen[last].stack, "");

  // The four members with the battle's experience: the three blows that felled an enemy each
  // raised the striker's bonus experience, which the save window's first save keeps whole.
  const std::vector<Member>& won = seen[965].party;
  ASSERT_EQ(won.size(), 4u);
  int kills = 0, bonus = 0;
  for (const Member& m : won) kills += m.kills, bonus += m.bonus;
  EXPECT_EQ(kills, 3);
  EXPECT_GT(bonus, 0);
  pugi::xml_document doc;
  pugi::xml_node saved = ReadSave(dir, doc);
  std::vector<pugi::xml_node> members = Children(saved.child("パーティ"));
  ASSERT_EQ(members.size(), 4u);
  std::vector<int> bonusFirst;
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].attribute("guid").value(), won[i].guid);
    EXPECT_EQ(members[i].attribute("倒した敵の数").as_int(), won[i].kills);
    EXPECT_EQ(members[i].attribute("BEXP").as_int(), won[i].bonus) << i;
    bonusFirst.push_back(members[i].attribute("BEXP").as_int());
  }

  // The second run continues: the same members at the town's start cell, and the file holds
  // every bonus experience halved once more.
  ShellOptions again = FromKeyFile(dir, "continue.keys", 40, 1);
  again.screenshots = {{30, ShotPath("main-road-continued.png")}};
  std::map<std::uint64_t, Seen> second;
  Watch(again, &second, &last);
  ASSERT_EQ(RunShell(again), 0);
  EXPECT_EQ(second[30].stack, "TOWN");
  EXPECT_EQ(second[30].party, won) << "guids, EXP and items";
  EXPECT_EQ(second[30].head, (TrailPoint{20 * 32, 10 * 32, 3})) << "the start cell: the save holds no position";
  pugi::xml_document doc2;
  std::vector<pugi::xml_node> rewritten = Children(ReadSave(dir, doc2).child("パーティ"));
  ASSERT_EQ(rewritten.size(), 4u);
  for (std::size_t i = 0; i < rewritten.size(); ++i) {
    EXPECT_EQ(rewritten[i].attribute("BEXP").as_int(), bonusFirst[i] / 2) << i;
    EXPECT_EQ(rewritten[i].attribute("BAKBEXP").as_int(), bonusFirst[i]) << i;
    EXPECT_EQ(second[30].party[i].bonus, bonusFirst[i]) << "play goes on with the value loaded";
  }
}

TEST(MainRoadPlayTest, ALostBattleTurnsThePartyIntoStonesAndTheCompanionPlaysOnInTheTown) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  PrepareSave(dir, "lost");
  ShellOptions o = FromKeyFile(dir, "defeat.keys", 1130, 1);
  o.counters.push_back(kPlainFight);
  o.screenshots = {{970, ShotPath("defeat-gameover.png")}, {1100, ShotPath("defeat-town.png")}};
  std::uint64_t last = 0;
  std::map<std::uint64_t, Seen> seen;
  Watch(o, &seen, &last);
  ASSERT_EQ(RunShell(o), 0);
  ASSERT_EQ(seen[30].party.size(), 4u);
  EXPECT_EQ(seen[150].stack, "FIGHT DUNGEON TOWN") << "the step's encounter" << Stacks(seen);
  EXPECT_EQ(seen[970].stack, "GAMEOVER FIGHT DUNGEON TOWN") << "over the battle" << Stacks(seen);
  EXPECT_EQ(seen[984].stack, "GAMEOVER FIGHT DUNGEON TOWN") << "the game over waits for its key";
  EXPECT_EQ(seen[1100].stack, "TOWN");
  ASSERT_EQ(seen[1100].party.size(), 1u) << "the companion alone";
  EXPECT_NE(seen[1100].party[0].guid, GameOverScene::kCompanionGuid) << "a copy with a guid of its own";
  EXPECT_EQ(seen[1100].head, (TrailPoint{20 * 32, 10 * 32, 3})) << "the start cell";

  pugi::xml_document doc;
  pugi::xml_node saved = ReadSave(dir, doc);
  EXPECT_EQ(Children(saved.child("継承石")).size(), 4u);
  std::vector<pugi::xml_node> party = Children(saved.child("パーティ"));
  ASSERT_EQ(party.size(), 1u);
  EXPECT_EQ(party[0].attribute("guid").value(), seen[1100].party[0].guid);
  EXPECT_STREQ(party[0].attribute("名前").value(), "ハル") << "the companion of npc.xml, not a new member";
  EXPECT_EQ(party[0].attribute("HP").as_int(), party[0].attribute("MAXHP").as_int()) << "fully healed";
  EXPECT_STREQ(saved.attribute("所持金").value(), "0");
  EXPECT_STREQ(saved.attribute("預入金").value(), "500") << "the deposit stays";
}

}  // namespace
