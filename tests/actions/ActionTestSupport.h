// A recording sprite service behind a real atlas set, the frame clock set by hand and a
// fixed input frame: what the action tests draw through and step with.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Action.h"
#include "app/FrameClock.h"
#include "app/actions/ActionServices.h"
#include "media/InputState.h"
#include "media/TextureAtlas.h"
#include "tests/support/TestSupport.h"

namespace actiontest {

class RecordingService : public SpriteTextureService {
 public:
  std::vector<SpriteQuad> quads;
  float side = 16;  // every plain picture is side x side
  void CreateFromMemory(const std::string&, ByteBuffer) override {}
  bool BindPlain(const std::string&, float* w, float* h, float* tw, float* th) override {
    *w = *h = *tw = *th = side;
    return true;
  }
  void QueueQuad(const SpriteQuad& q) override { quads.push_back(q); }
};

// The centre of a recorded quad.
inline float CentreX(const SpriteQuad& q) { return (q.corners[0].x + q.corners[3].x) / 2; }
inline float CentreY(const SpriteQuad& q) { return (q.corners[0].y + q.corners[3].y) / 2; }
inline std::uint8_t AlphaOf(const SpriteQuad& q) { return static_cast<std::uint8_t>(q.corners[0].colour >> 24); }

class ActionTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder folder_{true};  // no atlas file: pictures come from plain textures
  testsupport::ScopedQuietDiagnostics quiet_;
  RecordingService service_;
  TextureAtlas atlases_{&service_};
  InputFrame input_;

  void SetUp() override {
    FrameClock::Instance()->gameTime = 100000;
    actionservices::SetAtlases(&atlases_);
    actionservices::SetInputFrame(&input_);
  }
  void TearDown() override {
    actionservices::SetAtlases(nullptr);
    actionservices::SetInputFrame(nullptr);
    actionservices::SetCharacterPlaceLookup(nullptr);
    FrameClock::DestroyInstance();
  }
  std::uint32_t Now() const { return FrameClock::Instance()->gameTime; }
  void Advance(std::uint32_t ms) { FrameClock::Instance()->gameTime += ms; }
  // Starts an action the way the manager does.
  void Start(Action& a) {
    a.startTime = Now();
    a.progress = 0;
    a.OnStart();
  }
  // Advances by ms and updates once; the update's result.
  int StepBy(Action& a, std::uint32_t ms) {
    Advance(ms);
    return a.Update();
  }
  std::vector<SpriteQuad> Drawn(Action& a) {
    service_.quads.clear();
    a.Draw(0.5f, nullptr);
    return service_.quads;
  }
};

}  // namespace actiontest
