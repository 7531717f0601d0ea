// A new game played by plain attacks through the whole shell with new-game.keys (needs a
// display: runs under xvfb-run): no save and no test hook, so the encounters, battles and
// floors are the seed's own. The run is watched on every frame, its save read afterwards, and
// the saved game continued (continue.keys). The screenshots stay in build/tests/play/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Member {
  std::string guid;
  std::int32_t hp = 0, maxHp = 0;
  bool active = true;
  bool operator==(const Member&) const = default;
};

// What a run saw on a frame.
struct Seen {
  std::string stack;
  std::int32_t floor = 0;  // "階"
  std::vector<Member> party;
  TrailPoint head;
};

void Watch(ShellOptions& o, std::map<std::uint64_t, Seen>* seen) {
  o.onFrame = [seen](std::uint64_t frame, const platform::Window&) {
    Seen& s = (*seen)[frame];
    s.stack = playtest::StackText();
    if (PartyManager* party = GameSystem::Instance()->party) {
      s.floor = party->GetCounter("階");
      for (Character* c : party->party)
        s.party.push_back(
            {c->GetString(attr::kGuid), c->GetInt(attr::kHp), c->GetInt(attr::kMaxHp), c->IsActive() != 0});
      if (!party->trail.empty()) s.head = party->trail.front();
    }
  };
}

ShellOptions FromKeyFile(const testsupport::ScratchFolder& dir, const std::string& keys, std::int64_t frames,
                         std::int64_t seed) {
  ShellOptions o = playtest::SampleRun(dir.Path(), frames, seed);
  std::string error;
  EXPECT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/" + keys, &o.keys, &error)) << error;
  return o;
}

// The scene stacks of a run where they changed, for the failure messages.
std::string Stacks(const std::map<std::uint64_t, Seen>& seen) {
  std::string out, last = "-";
  for (const auto& [frame, s] : seen)
    if (s.stack != last) out += "\n  " + std::to_string(frame) + ": " + (last = s.stack);
  return out;
}

bool Wounded(const std::vector<Member>& party) {
  for (const Member& m : party)
    if (m.active && m.hp < m.maxHp) return true;
  return false;
}

TEST(NewGamePlayTest, PlainAttacksTakeANewPartyThroughThreeFloorsHomeToTheHotelAndASave) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder dir;
  ShellOptions o = FromKeyFile(dir, "new-game.keys", 3620, 102);
  std::map<std::uint64_t, Seen> seen;
  Watch(o, &seen);
  ASSERT_EQ(RunShell(o), 0);

  // Only the main road: no boss, star battle, mode scene, demon-king world or game over.
  const std::set<std::string> road = {"TITLE", "TOWN", "DUNGEON TOWN", "FIGHT DUNGEON TOWN"};
  std::vector<std::int32_t> floors;  // the floors in the order the party stood on them
  int battles = 0;
  std::uint64_t home = 0;
  std::string last;
  for (const auto& [frame, s] : seen) {
    EXPECT_TRUE(road.count(s.stack)) << frame << ": " << s.stack << Stacks(seen);
    if (s.stack == "DUNGEON TOWN" && (floors.empty() || floors.back() != s.floor)) floors.push_back(s.floor);
    if (s.stack == "FIGHT DUNGEON TOWN" && last != s.stack) ++battles;
    if (s.stack == "TOWN" && last == "DUNGEON TOWN" && !home) home = frame;
    last = s.stack;
  }
  EXPECT_EQ(floors, (std::vector<std::int32_t>{1, 2, 3})) << "down by the stairs, floor by floor";
  EXPECT_EQ(battles, 2) << Stacks(seen);
  ASSERT_NE(home, 0u) << "the exit circle of floor 3 led home" << Stacks(seen);
  EXPECT_EQ(seen[home].floor, 3);
  ASSERT_EQ(seen[home].party.size(), 4u);
  for (const Member& m : seen[home].party) EXPECT_TRUE(m.active) << "the four won both battles standing";
  EXPECT_TRUE(Wounded(seen[home].party)) << "the battles left wounds for the hotel";

  // The hotel's free room healed everybody; the save holds the party so.
  const std::vector<Member>& rested = seen.rbegin()->second.party;
  ASSERT_EQ(rested.size(), 4u);
  EXPECT_FALSE(Wounded(rested));
  pugi::xml_document doc;
  std::vector<pugi::xml_node> saved;
  for (pugi::xml_node c :
       playtest::SavedRoot(dir, doc).child("パーティデータ").child("パーティ").children("キャラクター"))
    saved.push_back(c);
  ASSERT_EQ(saved.size(), 4u);
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(saved[i].attribute("guid").value(), rested[i].guid) << i;
    EXPECT_EQ(saved[i].attribute("HP").as_int(), rested[i].maxHp) << i;
  }

  // The title continues the saved game: the same four, rested, at the town's start cell.
  ShellOptions again = FromKeyFile(dir, "continue.keys", 40, 1);
  std::map<std::uint64_t, Seen> second;
  Watch(again, &second);
  ASSERT_EQ(RunShell(again), 0);
  EXPECT_EQ(second[30].stack, "TOWN");
  EXPECT_EQ(second[30].party, rested);
  EXPECT_EQ(second[30].head, (TrailPoint{20 * 32, 10 * 32, 3}));
}

}  // namespace
