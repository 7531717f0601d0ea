// Timelines of the presentation actions played through the real GPU path on the sample
// pictures: the door with its cut-ins and in its caption style, the flash, a beam, pop-up
// numbers, an aura and the snapshot wave. Chosen pixels are checked at chosen frames; the
// screenshots are kept in the build folder (tests/play/actions-*.png) for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/actions/ActionServices.h"
#include "app/actions/EffectActions.h"
#include "app/actions/SpriteActions.h"
#include "media/GpuSpriteServices.h"
#include "media/Graphics.h"
#include "media/ScreenEffects.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/PngImage.h"
#include "tests/support/GpuWindowTest.h"

namespace {

struct Rgb {
  int r, g, b;
};

class ActionsPlayTest : public testsupport::GpuWindowTest {
 protected:
  void SetUp() override {
    GpuWindowTest::SetUp();
    if (IsSkipped()) return;
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(std::string(QARN_BINARY_DIR) + "/sample-data");
    Archive::DestroyInstance();
    atlases_ = std::make_unique<TextureAtlas>(GpuSpriteServices::Instance());
    actionservices::SetAtlases(atlases_.get());
    actionservices::SetRandom(&random_);
    FrameClock::Instance()->gameTime = 50000;
    ScreenDoor::Reset();
    ScreenDoor::cutInPattern = 0;
    ScreenFlash::Stop();
    ScreenFlash::level = 0;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    manager_.reset();
    ScreenDoor::Reset();
    ScreenDoor::cutInPattern = 0;
    ScreenFlash::Stop();
    ScreenFlash::level = 0;
    actionservices::SetAtlases(nullptr);
    actionservices::SetRandom(nullptr);
    atlases_.reset();
    Archive::DestroyInstance();
    FrameClock::DestroyInstance();
    std::filesystem::current_path(saved_);
  }

  // One 25 ms frame as the scene manager runs it: effects and the manager stepped, the
  // manager's actions and then the effects drawn, the frame shown and read back.
  void Frame() {
    FrameClock::Instance()->gameTime += 25;
    ScreenFlash::Update();
    ScreenDoor::Update();
    manager_->Update();
    Graphics* g = Graphics::Instance();
    g->ClearDrawQueue();
    manager_->Draw(0.5f, nullptr);
    ScreenDoor::Draw();
    if (ScreenFlash::state != 0 || ScreenFlash::level > 0) ScreenFlash::Draw();
    g->RenderFrame(1);
    ASSERT_TRUE(g->ReadBackBuffer(&frame_));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = &frame_[(static_cast<std::size_t>(y) * 640 + x) * 4];
    return {p[0], p[1], p[2]};
  }
  static bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
  void Keep(const std::string& name) const {
    platform::RgbaImage img(640, 480);
    std::copy(frame_.begin(), frame_.end(), img.pixels.begin());
    for (int i = 0; i < 640 * 480; ++i) img.pixels[static_cast<std::size_t>(i) * 4 + 3] = 255;
    if (auto png = platform::EncodePng(img)) {
      std::ofstream(std::string(QARN_BINARY_DIR) + "/tests/play/actions-" + name + ".png", std::ios::binary)
          .write(png->data(), static_cast<std::streamsize>(png->size()));
    }
  }
  // A frame with a red picture in its middle caught into the snapshot texture, and the fade-out
  // of that snapshot starting now (not yet queued); the red picture is gone again.
  TextureTransitionAction* RedSnapshot() {
    TextureManager::Instance()->CreateTexture(TextureTransitionAction::kOut, 1024, 1024, 0);
    auto* bg = new SpriteAction;
    bg->Setup("", "alpha.png", 320, 240, 0, 0xFFFF4040);
    manager_->parallel.push_back(bg);
    Frame();
    EXPECT_TRUE(Near(Pixel(320, 240), {255, 64, 64})) << Describe(320, 240);
    Graphics::Instance()->ClearDrawQueue();
    manager_->Draw(0.5f, nullptr);
    auto* snapshot = new TextureTransitionAction;
    snapshot->SetName(TextureTransitionAction::kOut);
    snapshot->SetupFadeOut(nullptr);
    snapshot->startTime = FrameClock::Instance()->gameTime;
    manager_->RemoveParallel(bg);
    return snapshot;
  }
  std::string Describe(int x, int y) const {
    const Rgb p = Pixel(x, y);
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p.r) + "," +
           std::to_string(p.g) + "," + std::to_string(p.b);
  }

  std::filesystem::path saved_;
  std::unique_ptr<TextureAtlas> atlases_;
  RandomGenerator random_{1};
  std::unique_ptr<ActionManager> manager_ = std::make_unique<ActionManager>();
  std::vector<std::uint8_t> frame_;
};

const Rgb kBlack{0, 0, 0}, kBracket{230, 200, 120}, kWhite{255, 255, 255};

TEST_F(ActionsPlayTest, DoorClosesWithItsCutInsAndOpensToItsCorners) {
  if (IsSkipped()) return;
  Frame();
  // Open: each panel's bracketed corner at a screen corner, the rest of the screen clear.
  EXPECT_TRUE(Near(Pixel(1, 25), kBracket)) << Describe(1, 25);
  EXPECT_TRUE(Near(Pixel(40, 1), kBracket)) << Describe(40, 1);
  EXPECT_TRUE(Near(Pixel(638, 470), kBracket)) << Describe(638, 470);
  EXPECT_TRUE(Near(Pixel(40, 25), kBlack)) << Describe(40, 25);
  EXPECT_TRUE(Near(Pixel(320, 240), kBlack)) << Describe(320, 240);
  Keep("door-open");

  random_.QueueRawValues({0, 1, 2, 3});
  CreateDoorAction(manager_.get(), 0, 0);
  Frames(2);  // the door action starts a step later and closes the door
  EXPECT_EQ(ScreenDoor::state, 1);
  EXPECT_EQ(ScreenDoor::cutInPattern, 0x1234u);
  Frames(6);
  Keep("door-closing");
  EXPECT_GT(ScreenDoor::closure, 0.3f);
  EXPECT_LT(ScreenDoor::closure, 1.0f);
  Frames(8);
  EXPECT_EQ(ScreenDoor::closure, 1.0f);
  Keep("door-closed");
  // Closed: the panels meet. The cut-ins move with them behind their see-through corners,
  // which lie at the screen's corners while the door is open; the sample's cut-ins are sized
  // to stay off the open screen, so none shows in the window at the centre either.
  EXPECT_FALSE(Near(Pixel(100, 100), kBlack)) << Describe(100, 100);
  for (const auto& [x, y] : {std::pair{300, 195}, {340, 195}, {300, 285}, {340, 285}})
    EXPECT_TRUE(Near(Pixel(x, y), kBlack)) << Describe(x, y);

  // Open again with the cut-ins still set: nothing of them along the screen's edges, where the
  // corner brackets end and the play area begins.
  CreateDoorAction(manager_.get(), 0, 1);
  Frames(20);
  EXPECT_EQ(ScreenDoor::closure, 0.0f);
  EXPECT_NE(ScreenDoor::cutInPattern, 0u);
  Keep("door-reopened");
  for (const auto& [x, y] : {std::pair{120, 10}, {520, 10}, {120, 470}, {520, 470}, {200, 2}, {440, 477}})
    EXPECT_TRUE(Near(Pixel(x, y), kBlack)) << Describe(x, y);
  CreateDoorAction(manager_.get(), 0, 0);
  Frames(20);
  ASSERT_EQ(ScreenDoor::closure, 1.0f);

  ScreenDoor::SetCaption("caption");
  Frame();
  Keep("door-caption");
  // The sample background is a 640 x 64 band: its quarters, doubled, line the top and bottom
  // edges, and the panels are gone.
  EXPECT_TRUE(Near(Pixel(100, 100), kBlack)) << Describe(100, 100);
  EXPECT_GT(Pixel(10, 10).b, 25) << Describe(10, 10);
  EXPECT_GT(Pixel(630, 470).b, 10) << Describe(630, 470);
}

TEST_F(ActionsPlayTest, FlashBeamPopUpsAndAura) {
  if (IsSkipped()) return;
  ScreenFlash::Start();
  Frames(10);
  EXPECT_TRUE(Near(Pixel(320, 240), kWhite)) << Describe(320, 240);
  Keep("flash");
  Frames(12);
  EXPECT_EQ(ScreenFlash::state, 0);

  auto* beam = new StretchSpriteAction;
  beam->Setup("effectCircle.png", 480, 240, 100, 240, 0, 0, 20, 0);  // a rainbow, right to left
  manager_->parallel.push_back(beam);
  beam->startTime = FrameClock::Instance()->gameTime;
  auto* damage = new DamagePopupAction;
  const float at[2] = {320, 400};
  damage->SetNumber(120, at, 0xFFFFFF);
  damage->startTime = FrameClock::Instance()->gameTime;
  manager_->parallel.push_back(damage);
  auto* aura = new AuraSpriteAction;
  aura->Setup(nullptr, "", "", 0, 0, 0, 0, 0);
  aura->startTime = FrameClock::Instance()->gameTime;
  manager_->parallel.push_back(aura);
  Frames(10);  // 0.25 s
  Keep("beam-popups-aura");
  // The beam's front is 0.375 of the way to the enemy side: lit at x 420 on its wave.
  int lit = 0;
  for (int y = 200; y < 280; ++y) lit += !Near(Pixel(420, y), kBlack, 20);
  EXPECT_GT(lit, 4) << "the beam crosses x 420";
  int litPast = 0;
  for (int y = 200; y < 280; ++y) litPast += !Near(Pixel(140, y), kBlack, 20);
  EXPECT_EQ(litPast, 0) << "not yet at x 140";
  int digits = 0;
  for (int y = 350; y < 400; ++y)
    for (int x = 256; x < 322; ++x) digits += Pixel(x, y).r > 200 && Pixel(x, y).g > 200;
  EXPECT_GT(digits, 8) << "the digits hop above their point";
  // The aura at (0, 0): the large blue one shows in the top-left corner's clear part.
  const Rgb blue = Pixel(40, 30);
  EXPECT_GT(blue.b, blue.r + 20) << Describe(40, 30);
}

TEST_F(ActionsPlayTest, SnapshotWavesTheCapturedFrame) {
  if (IsSkipped()) return;
  manager_->parallel.push_back(RedSnapshot());
  Frame();
  EXPECT_TRUE(Near(Pixel(320, 240), {255, 64, 64}, 24)) << "the snapshot in place: " << Describe(320, 240);
  Frames(40);  // one second: half-way, waving and darker
  Keep("snapshot-wave");
  const Rgb mid = Pixel(320, 240);
  EXPECT_LT(mid.r, 200) << Describe(320, 240);
  int shifted = 0;
  for (int y = 0; y < 480; y += 4) shifted += Near(Pixel(2, y), kBlack, 8) || Near(Pixel(637, y), kBlack, 8);
  EXPECT_GT(shifted, 10) << "strips shifted sideways leave an edge uncovered";
}

// The snapshot lies over what the frame holds, never instead of it: the picture below shows
// through as it fades.
TEST_F(ActionsPlayTest, TheSnapshotFadesOverThePictureBelow) {
  if (IsSkipped()) return;
  TextureTransitionAction* snapshot = RedSnapshot();
  auto* below = new SpriteAction;
  below->Setup("", "alpha.png", 320, 240, 0, 0xFF4040FF);
  below->layer = 5;  // behind the snapshot's depth
  manager_->parallel.push_back(below);
  manager_->parallel.push_back(snapshot);
  Frame();
  EXPECT_TRUE(Near(Pixel(320, 240), {255, 64, 64}, 24)) << "the snapshot covers it: " << Describe(320, 240);
  Frames(78);  // nearly two seconds: the snapshot all but gone
  Keep("snapshot-over");
  EXPECT_TRUE(Near(Pixel(320, 240), {64, 64, 255}, 24)) << "the picture below: " << Describe(320, 240);
}

TEST_F(ActionsPlayTest, SplitSnapshotDrawsItsHalvesApart) {
  if (IsSkipped()) return;
  TextureManager::Instance()->CreateTexture(TextureTransitionAction::kIn, 1024, 1024, 0);
  auto* bg = new SpriteAction;
  bg->Setup("", "alpha.png", 320, 240, 0, 0xFF40A040);
  manager_->parallel.push_back(bg);
  Frame();
  Graphics::Instance()->ClearDrawQueue();
  manager_->Draw(0.5f, nullptr);
  auto* split = new CaptureZoomSpriteAction;
  split->SetName(TextureTransitionAction::kIn);
  split->CaptureScreen();
  split->startTime = FrameClock::Instance()->gameTime;
  manager_->RemoveParallel(bg);
  manager_->parallel.push_back(split);
  Frames(30);  // 0.75 s: the halves 200 x 150 px apart along the diagonal
  Keep("snapshot-split");
  EXPECT_TRUE(Near(Pixel(320, 240), kBlack)) << "the gap along the diagonal: " << Describe(320, 240);
  EXPECT_TRUE(Near(Pixel(40, 30), {64, 160, 64}, 24)) << "the upper-left half: " << Describe(40, 30);
  EXPECT_TRUE(Near(Pixel(600, 450), {64, 160, 64}, 24)) << "the lower-right half: " << Describe(600, 450);
}

}  // namespace
