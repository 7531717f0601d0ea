// The town windows at the real facilities and a red chest in the real dungeon through the whole
// shell, with the key file of the headless run (tests/play/town.keys) from the facilities'
// prepared save (needs a display: runs under xvfb-run). The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/FieldScene.h"
#include "field/facilities/FacilityWindow.h"
#include "field/facilities/TavernWindow.h"
#include "field/facilities/TempleAWindow.h"
#include "field/facilities/TempleBWindow.h"
#include "field/facilities/WeaponShopWindow.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"
#include "ui/windows/CatalogueWindow.h"
#include "ui/windows/TownWindows.h"

namespace {

// What the run shows on one frame.
struct Seen {
  std::string scenes;                // the scene stack (playtest::StackText)
  std::vector<std::string> windows;  // the window stack, top first
  std::string facility;              // the facility on top: "temple-a", "temple-b", "tavern", "shop"
  std::string inner;                 // the kind of the facility's top inner window
  std::vector<std::string> party;    // full names, in order
  std::size_t firstItems = 0;        // the first member's item count
  std::string amount;                // the bank's amount counter
  std::int32_t money = 0;
  int cataloguePage = -1;
};

std::string FacilityKind(Window* w) {
  if (dynamic_cast<TempleAWindow*>(w)) return "temple-a";
  if (dynamic_cast<TempleBWindow*>(w)) return "temple-b";
  if (dynamic_cast<TavernWindow*>(w)) return "tavern";
  if (dynamic_cast<WeaponShopWindow*>(w)) return "shop";
  return std::string();
}

std::string InnerKind(Window* w) {
  if (dynamic_cast<ShopCatalogueWindow*>(w)) return "catalogue";
  if (dynamic_cast<PartyFormationWindow*>(w)) return "formation";
  if (dynamic_cast<BankWindow*>(w)) return "bank";
  if (dynamic_cast<TavernMemberListWindow*>(w)) return "everyone";
  if (dynamic_cast<InheritanceStoneListWindow*>(w)) return "stones";
  if (dynamic_cast<TempleMemberListWindow*>(w)) return "party-list";
  if (dynamic_cast<ReserveListWindow*>(w)) return "reserve";
  return std::string();
}

TEST(TownWindowsPlayTest, EveryFacilityWindowThenARedChestOnTheFirstFloor) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  playtest::PrepareSave(save, "facilities");
  // The key file's frames: it holds the title's keys, and RunFromTitle shows onFrame every
  // frame six frames earlier (the title takes that much more than the town's frame 12).
  constexpr std::uint64_t kTitle = playtest::kTownFromTitle - 12;
  const auto at = [](std::uint64_t keyFrame) { return keyFrame - kTitle; };
  ShellOptions o = playtest::SampleRun(save.Path(), static_cast<std::int64_t>(at(1580)), 5);
  std::string error;
  ASSERT_TRUE(ReadKeyFile(std::string(QARN_SOURCE_DIR) + "/tests/play/town.keys", &o.keys, &error)) << error;
  // No encounter on the way to the chest; set once the party stands on the floor (the dungeon
  // draws its counters anew on entering).
  o.counters.push_back({at(1420), {{"EH", 99}}});
  const auto shot = [](const char* name) { return playtest::ShotPath(std::string("town-") + name + ".png"); };
  o.screenshots = {{at(235), shot("reserve")},     {at(380), shot("temple")}, {at(670), shot("formation")},
                   {at(835), shot("bank")},        {at(890), shot("tavern")}, {at(1115), shot("catalogue")},
                   {at(1130), shot("catalogue2")}, {at(1500), shot("chest")}};
  std::map<std::uint64_t, Seen> seen;  // by key-file frame
  std::int32_t flagAfter = -1;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    GameSystem* game = GameSystem::Instance();
    const std::uint64_t keyFrame = frame + kTitle;
    // Back to the town the way the escape items send the party: the flag, then the field's
    // next update.
    if (keyFrame == 1550) game->flags[sceneflag::kEscape] = 1;
    if (keyFrame == 1570) flagAfter = game->flags[sceneflag::kEscape];
    Seen& s = seen[keyFrame];
    s.scenes = playtest::StackText();
    if (WindowStack* windows = game->windowStack.get())
      for (const auto& w : windows->Windows()) {
        s.windows.push_back(w->GetName());
        if (s.facility.empty()) s.facility = FacilityKind(w.get());
        if (auto* f = dynamic_cast<FacilityWindow*>(w.get()); f && s.inner.empty()) {
          s.inner = InnerKind(f->TopInner());
          if (auto* c = dynamic_cast<ShopCatalogueWindow*>(f->TopInner())) s.cataloguePage = c->page;
        }
      }
    if (PartyManager* party = game->party) {
      for (Character* c : party->party) s.party.push_back(c->GetFullName());
      if (!party->party.empty()) s.firstItems = party->party.front()->GetItemCount();
      s.amount = party->GetCounterText("出入金");
      s.money = party->GetCounter(FacilityWindow::kMoneyCounter);
    }
  };
  ASSERT_EQ(playtest::RunFromTitle(o, true), 0);

  // The temple of summoning: its stone list, then (another visit) the reserve to make a stone of.
  ASSERT_EQ(seen[30].party.size(), 4u);
  const std::vector<std::string> before = seen[30].party;
  EXPECT_EQ(seen[125].facility, "temple-b");
  EXPECT_EQ(seen[125].inner, "stones");
  EXPECT_EQ(seen[235].inner, "reserve");
  EXPECT_TRUE(seen[280].windows.empty()) << "the visit ended";
  // The temple of healing: the party list of its cure.
  EXPECT_EQ(seen[380].facility, "temple-a");
  EXPECT_EQ(seen[380].inner, "party-list");
  EXPECT_TRUE(seen[450].windows.empty());
  // The tavern: the formation of the two picks in order, the bank pre-filled with all that
  // is carried, the list of everyone.
  EXPECT_EQ(seen[670].facility, "tavern");
  EXPECT_EQ(seen[670].inner, "formation");
  EXPECT_EQ(seen[750].party, (std::vector<std::string>{before[0], before[1]}))
      << "the formation made the party of the two picks in order";
  EXPECT_EQ(seen[835].inner, "bank");
  EXPECT_EQ(seen[835].amount, std::to_string(seen[835].money));
  EXPECT_EQ(seen[890].inner, "everyone");
  EXPECT_TRUE(seen[970].windows.empty());
  // The weapon shop: the weapon catalogue and its second page; closed, the visit ends.
  EXPECT_EQ(seen[1115].facility, "shop");
  EXPECT_EQ(seen[1115].inner, "catalogue");
  EXPECT_EQ(seen[1115].cataloguePage, 0);
  EXPECT_EQ(seen[1130].cataloguePage, 1);
  EXPECT_TRUE(seen[1175].windows.empty());

  // The red chest on the first floor: its message, its item with the first member.
  EXPECT_EQ(seen[1470].scenes, "DUNGEON TOWN");
  EXPECT_EQ(seen[1500].windows, (std::vector<std::string>{"イベントメッセージウインドウ"}));
  EXPECT_EQ(seen[1500].firstItems, seen[1470].firstItems + 1) << "the chest's item went to the first member";
  EXPECT_TRUE(seen[1545].windows.empty()) << "the message closed on its key";
  EXPECT_EQ(seen[1570].scenes, "TOWN") << "the escape flag popped the dungeon to the town";
  EXPECT_EQ(flagAfter, 0) << "and was cleared";
}

}  // namespace
