// The script action classes on a fixed clock: walks that land exactly, the wander's legs and
// its empty range, the figure's sheet rows (left is the last row), maps that stand and scroll,
// the rattle's one sound and the fade without a target.
#include <memory>
#include <string>
#include <vector>

#include "app/RandomGenerator.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/TileMap.h"
#include "media/SoundManager.h"
#include "script/ScriptDisplayActions.h"
#include "script/ScriptHandles.h"
#include "tests/actions/ActionTestSupport.h"

namespace {

class ScriptActionsTest : public actiontest::ActionTest {
 protected:
  Character figure_;
  std::unique_ptr<RandomGenerator> savedRandom_;
  void SetUp() override {
    ActionTest::SetUp();
    savedRandom_ = std::move(GameSystem::Instance()->random);
    GameSystem::Instance()->random = std::make_unique<RandomGenerator>(3);
    // The walks and wanders move only a live figure, as a figure view registers its own.
    scripthandles::Register(&figure_, ScriptHandleKind::kFigure);
  }
  void TearDown() override {
    GameSystem::Instance()->random = std::move(savedRandom_);
    scripthandles::Clear();
    ActionTest::TearDown();
  }
  RandomGenerator& Random() { return *GameSystem::Instance()->random; }
};

// The progress is capped at 1, so the last frame lands on the goal whatever the frame times.
TEST_F(ScriptActionsTest, WalkEndsExactlyOnItsGoal) {
  const std::vector<std::uint32_t> frameTimes[] = {{25}, {7, 300, 200, 13}, {501}, {499, 2}, {33, 1}};
  for (const auto& times : frameTimes) {
    figure_.position.x = 100;
    figure_.position.y = 50;
    figure_.position.facing = 2;
    CharacterWalkAction walk;
    walk.Init(&figure_, 32, 0, 500);
    walk.startTime = Now();
    std::uint32_t spent = 0;
    int done = 0;
    for (std::size_t i = 0; !done && spent < 2000; ++i) {
      const std::uint32_t ms = times[std::min(i, times.size() - 1)];
      spent += ms;
      done = StepBy(walk, ms);
      if (!done) {
        EXPECT_LT(figure_.position.x, 132.0f);
      }
    }
    EXPECT_EQ(done, 1);
    EXPECT_GE(spent, 500u);
    EXPECT_EQ(figure_.position.x, 132.0f);
    EXPECT_EQ(figure_.position.y, 50.0f);
    EXPECT_EQ(figure_.position.facing, 2.0f) << "the facing is left alone";
  }
}

TEST_F(ScriptActionsTest, WalkWithNoTimeIsAtItsGoalOnTheFirstUpdate) {
  for (float duration : {0.0f, -40.0f}) {
    figure_.position.x = 10;
    figure_.position.y = 10;
    CharacterWalkAction walk;
    walk.Init(&figure_, -5, 20, duration);
    EXPECT_EQ(walk.Update(), 1);
    EXPECT_EQ(figure_.position.x, 5.0f);
    EXPECT_EQ(figure_.position.y, 30.0f);
  }
  CharacterWalkAction none;
  none.Init(nullptr, 5, 5, 10);
  none.startTime = Now();
  Advance(20);
  EXPECT_EQ(none.Update(), 1);
}

// A home coordinate whose truncation is 0 or less draws nothing from an empty range: offset 0.
TEST_F(ScriptActionsTest, WanderOffsetsAroundHome) {
  const std::pair<float, float> zero[] = {{0.0f, 0.0f}, {0.9f, 0.0f}, {-3.0f, 0.0f}, {-0.5f, 0.0f}};
  for (const auto& [home, offset] : zero) EXPECT_EQ(CharacterWanderAction::LegOffset(home), offset) << home;
  Random().QueueRawValues({7, 0, 19});
  EXPECT_EQ(CharacterWanderAction::LegOffset(5.7f), 2.0f);   // Next(10) = 7, minus 5
  EXPECT_EQ(CharacterWanderAction::LegOffset(5.0f), -5.0f);  // Next(10) = 0
  EXPECT_EQ(CharacterWanderAction::LegOffset(10.0f), 9.0f);  // Next(20) = 19
  Random().QueueRawValues({5});
  EXPECT_EQ(CharacterWanderAction::LegOffset(1e30f), static_cast<float>(5 - 1073741823))
      << "a huge home still draws from a range the generator takes";
}

TEST_F(ScriptActionsTest, WanderRestsThenWalksALegOfTenMillisecondsPerPixel) {
  figure_.position.x = 0;  // no range on x
  figure_.position.y = 10;
  CharacterWanderAction wander;
  wander.Init(&figure_, 1, 2, 100);
  wander.startTime = Now();
  Random().QueueRawValues({16});  // y goal 10 + 16 - 10 = 16: a leg of 6 px, 60 ms
  Advance(50);
  EXPECT_EQ(wander.Update(), 0);
  EXPECT_FALSE(wander.walking);
  Advance(60);
  EXPECT_EQ(wander.Update(), 0);
  ASSERT_TRUE(wander.walking);
  EXPECT_EQ(wander.legGoal[0], 0.0f);
  EXPECT_EQ(wander.legGoal[1], 16.0f);
  EXPECT_FLOAT_EQ(wander.legDuration, 60.0f);
  Advance(30);
  wander.Update();
  EXPECT_NEAR(figure_.position.y, 13.0f, 0.2f);
  Advance(40);
  EXPECT_EQ(wander.Update(), 0) << "it never finishes";
  EXPECT_EQ(figure_.position.y, 16.0f);
  EXPECT_FALSE(wander.walking);
}

// The sheet's rows: up, right, down, left. Facing 0 (left) is the last row, not above the sheet.
TEST_F(ScriptActionsTest, FigureFacesByTheSheetsRowsWithLeftLast) {
  PartyManager party;
  PartyManager* saved = GameSystem::Instance()->party;
  GameSystem::Instance()->party = &party;
  auto* npc = new Character();
  npc->SetString("guid", "g1");
  npc->SetString("名前", "案内");
  party.npcs.push_back(npc);
  auto* member = new Character(*npc);
  member->SetString("guid", "g1");
  member->SetString("名前", "仲間");
  party.party.push_back(member);
  std::unique_ptr<TextureAtlas> savedAtlases = std::move(GameSystem::Instance()->atlases);
  GameSystem::Instance()->atlases = std::make_unique<TextureAtlas>(&service_);
  service_.side = 128;
  const std::pair<float, float> rows[] = {{0, 0.75f}, {1, 0.0f}, {2, 0.25f}, {3, 0.5f}};
  for (const auto& [facing, v] : rows) {
    CharacterViewAction view;
    view.InitFromGuid("g1", 40, 60, facing, 9, 1);
    ASSERT_NE(view.GetCharacter(), nullptr);
    EXPECT_EQ(*view.GetCharacter()->FindString("名前"), "仲間") << "a member who joined shows as he is now";
    EXPECT_TRUE(scripthandles::IsLive(view.GetCharacter(), ScriptHandleKind::kFigure));
    const std::vector<SpriteQuad> quads = Drawn(view);
    ASSERT_EQ(quads.size(), 1u) << facing;
    EXPECT_FLOAT_EQ(quads[0].corners[0].v, v) << facing;
  }
  CharacterViewAction none;
  none.InitFromGuid("nobody", 0, 0, 0, 0, 1);
  EXPECT_EQ(none.GetCharacter(), nullptr);
  EXPECT_TRUE(Drawn(none).empty());
  GameSystem::Instance()->atlases = std::move(savedAtlases);
  party.DeleteAll(party.party);
  party.DeleteAll(party.npcs);
  GameSystem::Instance()->party = saved;
}

TEST_F(ScriptActionsTest, FigureHandleGoesWithItsAction) {
  PartyManager party;
  PartyManager* saved = GameSystem::Instance()->party;
  GameSystem::Instance()->party = &party;
  auto* npc = new Character();
  npc->SetString("guid", "g2");
  party.npcs.push_back(npc);
  const Character* shown = nullptr;
  {
    CharacterViewAction view;
    view.InitFromGuid("g2", 0, 0, 1, 0, 1);
    shown = view.GetCharacter();
    EXPECT_EQ(scripthandles::CharacterOf(shown), shown);
    Advance(25);
    EXPECT_EQ(view.Update(), 0);
    EXPECT_FLOAT_EQ(view.counter, 0.1f);
  }
  EXPECT_EQ(scripthandles::CharacterOf(shown), nullptr) << "a stale figure is a bad handle";
  party.DeleteAll(party.npcs);
  GameSystem::Instance()->party = saved;
}

// One Door.Shake sets up a shake per panel; the rattle sounds once, when they start.
TEST_F(ScriptActionsTest, RattlePlaysItsSoundOnce) {
  std::vector<std::string> sounds;
  SetSoundEffectObserver([&](const std::string& name) { sounds.push_back(name); });
  for (int panel = 0; panel < 4; ++panel) {
    DoorRattleShakeAction shake;
    shake.Setup(1, panel, 4);
    Start(shake);
  }
  SetSoundEffectObserver(nullptr);
  EXPECT_EQ(sounds, std::vector<std::string>{"扉ガタガタ予告1"});
}

TEST_F(ScriptActionsTest, FadeWithoutATargetStillTakesItsTime) {
  SpriteFadeAction fade;
  fade.Setup(nullptr, 200, 0);
  Start(fade);
  EXPECT_EQ(StepBy(fade, 100), 0);
  EXPECT_EQ(StepBy(fade, 101), 1);
  SpriteAction sprite;
  sprite.alpha = 1;
  SpriteFadeAction toHalf;
  toHalf.Setup(&sprite, 100, 0.5f);
  Start(toHalf);
  StepBy(toHalf, 50);
  EXPECT_FLOAT_EQ(sprite.alpha, 0.75f);
  EXPECT_EQ(StepBy(toHalf, 51), 1);
  EXPECT_FLOAT_EQ(sprite.alpha, 0.5f);
}

// A scroll past the map's edge stops there (the camera is clamped each frame) and still lasts
// its whole time; no time (or a negative one) goes to the goal on the first update.
TEST_F(ScriptActionsTest, MapScrollClampsAndKeepsItsTime) {
  TileMap map;
  map.width = 40;
  map.height = 30;
  map.cells.resize(40 * 30);
  scripthandles::Register(&map, ScriptHandleKind::kMap);
  const float origin[2] = {0, 0};
  map.SetCamera(origin);
  MapScrollAction scroll;
  scroll.Init(&map, 5000, 64, 400);
  scroll.startTime = Now();
  EXPECT_EQ(StepBy(scroll, 200), 0);
  EXPECT_EQ(map.camera[0], 40 * 32 - 640.0f);
  EXPECT_EQ(map.camera[1], 32.0f);
  EXPECT_EQ(StepBy(scroll, 150), 0) << "clamped, but its time is not up";
  EXPECT_EQ(StepBy(scroll, 51), 1);
  EXPECT_EQ(map.camera[1], 64.0f);
  for (float time : {0.0f, -5.0f}) {
    map.SetCamera(origin);
    MapScrollAction now;
    now.Init(&map, 32, 32, time);
    EXPECT_EQ(now.Update(), 1);
    EXPECT_EQ(map.camera[0], 32.0f);
    EXPECT_EQ(map.camera[1], 32.0f);
  }
}

TEST_F(ScriptActionsTest, MapViewHoldsItsMapAsAHandle) {
  const TileMap* held = nullptr;
  {
    MapViewAction view;
    testsupport::ScopedQuietDiagnostics quiet;
    view.Init("missing.map", 400, 300, 7);
    held = view.GetMap();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(scripthandles::IsLive(held, ScriptHandleKind::kMap));
    EXPECT_EQ(view.Update(), 0);
    EXPECT_EQ(held->camera[0], 96.0f);
    EXPECT_EQ(held->camera[1], 76.0f);
    EXPECT_TRUE(Drawn(view).empty()) << "a map that did not load draws nothing";
  }
  EXPECT_FALSE(scripthandles::IsLive(held, ScriptHandleKind::kMap));
}

}  // namespace
