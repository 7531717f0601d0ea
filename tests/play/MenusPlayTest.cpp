// The main menu's status page and settings over the sample layouts, through the whole shell
// (needs a display: runs under xvfb-run). The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "app/Shell.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/InputState.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"
#include "ui/WindowStack.h"

namespace {

using playtest::Tap;

TEST(MenusPlayTest, StatusPagesAndTheKeyConfigurationFromTheMainMenu) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  const std::string build = std::getenv("QARN_BINARY_DIR");
  ShellOptions o = playtest::SampleRun(save.Path(), 260, 3);
  // The controller pair the run starts with.
  const std::vector<int> pad = {0, 1};
  // N, Z to the town, Z there opens the main menu; Z on "ステータス", Z on the first member: a
  // page; Right: the next.
  // The title's keys come first (playtest::RunFromTitle): the town is on top from frame 12.
  Tap(&o.keys, 20, "Z");
  Tap(&o.keys, 30, "Z");
  Tap(&o.keys, 40, "Z");
  Tap(&o.keys, 50, "Right");
  Tap(&o.keys, 60, "Z");  // closes every window
  // Z, six times down to "設定", Z; Z on "キーコンフィグ"; A for decide, D for cancel.
  Tap(&o.keys, 70, "Z");
  for (int i = 0; i < 6; ++i) Tap(&o.keys, 80 + 4 * i, "Down");
  Tap(&o.keys, 110, "Z");
  Tap(&o.keys, 120, "Z");
  Tap(&o.keys, 130, "A");
  Tap(&o.keys, 140, "D");
  Tap(&o.keys, 170, "A");  // dismisses the notice: every window closes
  Tap(&o.keys, 190, "A");  // the new decide button opens the menu in the town
  Tap(&o.keys, 200, "A");  // and chooses "ステータス"
  o.screenshots = {{45, build + "/tests/play/menus-status.png"}, {160, build + "/tests/play/menus-keyconfig.png"}};
  std::map<std::uint64_t, std::vector<std::string>> seen;  // window names, top first
  std::vector<int> bound, boundPad;                        // as the game holds them after the configuration
  std::map<std::uint64_t, std::string> member;             // the current member's family name
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    WindowStack* windows = GameSystem::Instance()->windowStack.get();
    if (windows)
      for (const auto& w : windows->Windows()) seen[frame].push_back(w->GetName());
    if (frame == 180) {
      bound = GameSystem::Instance()->input.keyboardBindings;
      boundPad = GameSystem::Instance()->input.controllerBindings;
    }
    PartyManager* party = GameSystem::Instance()->party;
    if (party && party->currentMember) member[frame] = party->currentMember->GetString(attr::kFamilyName);
  };
  ASSERT_EQ(playtest::RunFromTitle(o), 0);

  EXPECT_EQ(seen[35], (std::vector<std::string>{"パーティ選択ウインドウ", "メインコマンドウインドウ"}));
  EXPECT_EQ(seen[45], (std::vector<std::string>{"ステータスウインドウ", "メインコマンドウインドウ"}))
      << "the page replaces the member list";
  EXPECT_FALSE(member[45].empty()) << "the page is a member's";
  EXPECT_NE(member[45], member[55]) << "Right shows the next member's page";
  EXPECT_TRUE(seen[65].empty());
  EXPECT_EQ(seen[125], (std::vector<std::string>{"設定ウインドウ", "設定ウインドウ", "メインコマンドウインドウ"}))
      << "the key configuration stands under the settings layout";
  EXPECT_EQ(bound, (std::vector<int>{30, 32})) << "A and D";
  EXPECT_EQ(boundPad, pad) << "the controller keeps its pair";
  EXPECT_TRUE(seen[180].empty());
  EXPECT_EQ(seen[210], (std::vector<std::string>{"パーティ選択ウインドウ", "メインコマンドウインドウ"}));
}

}  // namespace
