// The display demo "demo.lua" through the whole shell and the real GPU path (needs a display:
// runs under xvfb-run). It runs in the town's own actions, as a talk would, once the new game
// stands in the town (the event-script scene that will run it is not built yet). The scenery
// map is checked as shown and loaded; in the town it lies under the town's own map. The
// companion at the end of its walk, the picture half faded and the door closed with its
// panels in are kept as screenshots (tests/play/demo-*.png) and checked at chosen pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/SceneManager.h"
#include "app/main/GameShell.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "field/FieldScene.h"
#include "media/ScreenEffects.h"
#include "script/ScriptDisplayActions.h"
#include "script/ScriptHost.h"
#include "tests/play/PlaySupport.h"
#include "tests/support/TestSupport.h"
#include "ui/WindowActions.h"

namespace {

struct Seen {
  int messages = 0;  // message windows in the main queue
  bool map = false, figure = false, picture = false, fading = false;
  float figureX = 0, pictureAlpha = 1;
  int mapWidth = 0;
  float door = 0;
  bool running = false;  // the demo waits in the idle queue
};

Seen Look() {
  Seen s;
  auto* town = dynamic_cast<FieldScene*>(SceneManager::Instance()->Find("TOWN"));
  if (!town || !town->fieldActions) return s;
  ActionManager& a = *town->fieldActions;
  s.running = !a.idle.empty();
  for (const Action* x : a.main) {
    if (dynamic_cast<const RunWindowAction*>(x)) ++s.messages;
    if (dynamic_cast<const ScriptPictureFadeAction*>(x)) s.fading = true;
  }
  for (const Action* x : a.parallel) {
    if (auto* m = dynamic_cast<const MapViewAction*>(x)) {
      s.map = true;
      s.mapWidth = m->GetMap()->width;
    }
    if (auto* c = dynamic_cast<const CharacterViewAction*>(x); c && c->GetCharacter()) {
      s.figure = true;
      s.figureX = c->GetCharacter()->position.x;
    }
    if (auto* p = dynamic_cast<const ScriptPictureAction*>(x)) {
      s.picture = true;
      s.pictureAlpha = p->alpha;
    }
  }
  s.door = ScreenDoor::closure;
  return s;
}

using playtest::Pixel;
using playtest::Rgb;

bool Reddish(Rgb p) { return p.r > 150 && p.g < 110 && p.b < 110; }

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Text(Rgb p) { return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b); }

TEST(DemoPlayTest, TheDisplayDemoStagesMapFigurePictureAndDoor) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  testsupport::ScratchFolder save;
  const std::uint64_t start = 46, frames = 606;
  ShellOptions o = playtest::SampleRun(save.Path(), frames, 5);
  // Title: a new game; then a decide every 25 frames from the demo's start for its messages.
  playtest::Tap(&o.keys, 2, "Z");   // the title opens its door
  playtest::Tap(&o.keys, 16, "Z");  // "はじめから"
  for (std::uint64_t f = start + 70; f < frames; f += 25) playtest::Tap(&o.keys, f, "Z");
  o.screenshots = {{86, playtest::ShotPath("demo-scenery.png")},
                   {164, playtest::ShotPath("demo-companion.png")},
                   {252, playtest::ShotPath("demo-fading.png")},
                   {341, playtest::ShotPath("demo-door.png")}};
  std::map<std::uint64_t, Seen> seen;
  bool queued = false;
  o.onFrame = [&](std::uint64_t frame, const platform::Window&) {
    if (frame == start && !queued) {
      auto* town = dynamic_cast<FieldScene*>(SceneManager::Instance()->Find("TOWN"));
      if (town && town->fieldActions) queued = QueueScriptFunction(town->fieldActions.get(), "demo.lua", "main");
    }
    seen[frame] = Look();
  };
  int rc = -1;
  const std::string printed = testsupport::PrintedDiagnostics([&] { rc = RunShell(o); });
  EXPECT_EQ(printed.find("demo.lua"), std::string::npos) << printed;
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(queued) << "the town was not up at frame " << start;
  // The scenery: the second map is shown from the first step to the end; floor1.map is one
  // screen large, so its camera stays at the clamp.
  EXPECT_TRUE(seen[86].map);
  EXPECT_EQ(seen[86].mapWidth, 20) << "floor1.map loaded";
  EXPECT_FALSE(seen[86].figure);
  // The companion at the end of its walk: 200 + 128.
  EXPECT_TRUE(seen[164].figure);
  EXPECT_EQ(seen[164].figureX, 328);
  // The picture half faded, then gone.
  EXPECT_TRUE(seen[252].fading);
  EXPECT_NEAR(seen[252].pictureAlpha, 0.5f, 0.1f);
  EXPECT_FALSE(seen[286].picture) << "removed after its fade";
  // The door closed with its panels in while the last message shows; open again at the end.
  EXPECT_EQ(seen[341].door, 1.0f);
  EXPECT_FALSE(seen[frames - 1].running) << "the demo has ended";
  EXPECT_EQ(seen[frames - 1].door, 0.0f);
  EXPECT_TRUE(seen[frames - 1].figure) << "the figure lives until the manager is cleared";

  const auto scenery = playtest::ReadShot("demo-scenery.png"), companion = playtest::ReadShot("demo-companion.png"),
             fading = playtest::ReadShot("demo-fading.png"), door = playtest::ReadShot("demo-door.png");
  ASSERT_TRUE(scenery && companion && fading && door);
  // The companion's red sheet where it stopped, grass before it came.
  EXPECT_TRUE(Reddish(Pixel(*companion, 344, 256))) << Text(Pixel(*companion, 344, 256));
  EXPECT_FALSE(Reddish(Pixel(*scenery, 344, 256))) << Text(Pixel(*scenery, 344, 256));
  // The yellow star half over the grass: between the two.
  const Rgb grass = Pixel(*companion, 256, 119), star = Pixel(*fading, 256, 119);
  EXPECT_GT(star.r, grass.r + 40) << Text(star) << " over " << Text(grass);
  EXPECT_LT(star.r, 235) << Text(star);
  // The door's top-left panel over everything.
  EXPECT_TRUE(Near(Pixel(*door, 100, 60), {107, 74, 43}, 24)) << Text(Pixel(*door, 100, 60));
}

}  // namespace
