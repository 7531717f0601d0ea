// The town's people walking through the whole shell (needs a display: runs under xvfb-run),
// with the key file of the headless run (tests/play/people.keys): 60 frames apart the wanderer
// stands on another cell and the patroller on its target; no person ever overlaps a cell of
// the party; Z towards the patroller while it walks past shows its talk. The screenshots of
// both frames stay in the build folder (tests/play/people-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "script/MapNpc.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/WindowActions.h"

namespace {

struct Person {
  float x = 0, y = 0, facing = 0;
};

struct Seen {
  std::map<std::string, Person> people;
  TrailPoint head;
  std::vector<TrailPoint> party;  // the trail points the party's members stand on
  int pages = 0;
  std::size_t talks = 0;
};

Seen Look() {
  Seen s;
  PartyManager* party = GameSystem::Instance()->party;
  if (party && !party->trail.empty()) s.head = party->trail.front();
  if (party) {
    const std::size_t n = static_cast<std::size_t>(std::max(1, 4 * party->CountLivingMembers() - 3));
    for (std::size_t i = 0; i < n && i < party->trail.size(); ++i) s.party.push_back(party->trail[i]);
  }
  auto* town = dynamic_cast<FieldScene*>(SceneManager::Instance()->Find("TOWN"));
  if (!town) return s;
  for (const auto& c : town->mapCharacters)
    if (auto* npc = dynamic_cast<const MapNpc*>(c.get())) s.people[npc->name] = {npc->x, npc->y, npc->facing};
  if (town->fieldActions) {
    for (const Action* a : town->fieldActions->main)
      if (dynamic_cast<const RunWindowAction*>(a)) ++s.pages;
    s.talks = town->fieldActions->idle.size();
  }
  return s;
}

TEST(PeoplePlayTest, PeopleWanderPatrolKeepOffThePartyAndTalkWhileWalking) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  ShellOptions o = playtest::SampleRun(save.Path(), 290, 3);
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/people.keys", &o.keys, &error)) << error;
  o.screenshots = {{66, playtest::ShotPath("people-66.png")}, {126, playtest::ShotPath("people-126.png")}};
  std::map<std::uint64_t, Seen> seen;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) { seen[frame] = Look(); };
  ASSERT_EQ(RunShell(o), 0);
  const std::string wanderer = "長老", patroller = "見回り";
  ASSERT_EQ(seen[66].people.size(), 3u);
  const Person a = seen[66].people[wanderer], b = seen[126].people[wanderer];
  EXPECT_TRUE(std::fmod(a.x, 32) == 0 && std::fmod(b.x, 32) == 0 && std::fmod(b.y, 32) == 0) << "both at rest";
  EXPECT_TRUE(a.x != b.x || a.y != b.y) << "the wanderer moved a cell in 60 frames";
  for (std::uint64_t f : {66, 126}) {
    EXPECT_EQ(seen[f].people[patroller].x, 33 * 32) << "frame " << f;
    EXPECT_EQ(seen[f].people[patroller].y, 8 * 32) << "frame " << f;
  }
  // Nobody overlaps a square the party stands on, walking or not.
  for (const auto& [frame, s] : seen)
    for (const auto& [name, p] : s.people)
      for (const TrailPoint& member : s.party)
        ASSERT_TRUE(std::fabs(p.x - member.x) >= 32 || std::fabs(p.y - member.y) >= 32)
            << "frame " << frame << ": a person on the party's cell at " << p.x << "," << p.y;
  // The talk of a walking person: mid-step when the decide key comes, its page shown after.
  EXPECT_EQ(seen[152].head, (TrailPoint{30 * 32, 9 * 32, 1}));
  EXPECT_NE(std::fmod(seen[152].people[patroller].x, 32), 0) << "walking past";
  EXPECT_EQ(seen[162].pages, 1);
  EXPECT_EQ(seen[162].talks, 1u);
  EXPECT_EQ(seen[246].talks, 0u) << "the talk has ended";
  EXPECT_LT(seen[271].people[patroller].x, seen[242].people[patroller].x) << "and the patroller walks on";
}

}  // namespace
