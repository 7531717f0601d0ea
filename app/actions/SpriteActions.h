// The pictures a scene shows for a while: a SpriteAction draws one atlas picture each frame
// while it is queued; its subclasses blink, pulse, scroll, play sheets, stretch into beams
// and the like. Those that never finish are queued as parallel actions and removed by their
// creator.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/Action.h"

class ActionManager;

class SpriteAction : public Action {
 public:
  static constexpr const char* kAtlas = "qarn.utx";

  void Prepare() override {}
  ~SpriteAction() override;
  int Update() override { return 0; }
  float Draw(float depth, const float* offset) override;
  void SetRotation(float radians) override { rotation = radians; }

  SpriteAction* Setup(const char* group, const char* picture, float x, float y, int value, std::uint32_t colourWord);
  SpriteAction* SetupTimed(const char* group, const char* picture, float x, float y, int value, int durationMs);

  // Milliseconds of game time since the start, as an unsigned difference.
  std::uint32_t ElapsedMs() const;
  // Seconds since the previous update (the first measures from the start).
  float StepSeconds();

  int visible = 1;
  int textureHeld = 0;  // the destructor releases the picture's texture
  int layer = 4;
  int drawFlags = 0;
  float rotation = 0;
  std::uint32_t colour = 0xFFFFFFFF;

 protected:
  // The picture through the atlas drawer; returns the depth drawn at.
  float DrawPicture(const std::string& picture, int onLayer, int subLayer, const float* point, const float* subRect,
                    const float* scale, float pictureAlpha, std::uint32_t rgb, bool inPlace = false) const;
  std::uint32_t Duration() const { return static_cast<std::uint32_t>(params[0]); }
};

// Queues at step a still, non-blocking picture of the atlas centred at (x, y) on the layer, in
// opaque white; the manager owns it.
SpriteAction* QueueStillSprite(ActionManager* manager, int step, const char* picture, float x, float y, int layer);

// Alpha from the system timer's milliseconds taken as degrees.
float BlinkAlpha();

class BlinkLoopSpriteAction : public SpriteAction {
 public:
  int Update() override;
};

class BlinkSpriteAction : public SpriteAction {
 public:
  int Update() override;
};

class TimedSpriteAction : public SpriteAction {
 public:
  TimedSpriteAction* Setup(const char* picture, float x, float y, int durationMs, int onLayer);
  int Update() override;
};

class PulseSpriteAction : public TimedSpriteAction {
 public:
  PulseSpriteAction* Setup(const char* picture, float x, float y, int durationMs, int onLayer);
  int Update() override;
};

class PulseLoopSpriteAction : public SpriteAction {
 public:
  PulseLoopSpriteAction* Setup(void* character, const char* group, const char* picture, float x, float y, int value);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  float offsetPair[2] = {};
};

class RateSpriteAction : public SpriteAction {
 public:
  RateSpriteAction* Setup(const char* group, const char* picture, float x, float y, int value, float speed);
  void OnStart() override;
  int Update() override;
};

// A full-screen picture scrolling sideways, ever faster while it stays.
class ScrollSpriteAction : public SpriteAction {
 public:
  int Update() override;
  float Draw(float depth, const float* offset) override;
};

class ScrollFadeSpriteAction : public ScrollSpriteAction {
 public:
  int Update() override;
};

// Interpolated colour and wave sets: from, to and current, four values each.
struct TweenSet {
  float from[4] = {};
  float to[4] = {};
  float current[4] = {};
  void Step(float progress);
};

class TweenSpriteAction : public SpriteAction {
 public:
  TweenSpriteAction();
  TweenSpriteAction* Setup(const char* group, const char* picture, float x, float y);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  float point[2] = {};
  TweenSet colourSet;  // r, g, b, a
  TweenSet waveSet;    // strip height, phase step, amplitude, unused
};

class PromptSpriteAction : public SpriteAction {
 public:
  int Update() override;
};

class CellSpriteAction : public SpriteAction {
 public:
  CellSpriteAction* Setup(const char* picture, float x, float y, int ignored, int onLayer, int flags);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  float subRect[4] = {};
};

class SheetAnimationAction : public SpriteAction {
 public:
  SheetAnimationAction* Setup(const char* picture, const float* point, const float* cellSize, int frames, float speed,
                              float scale, int columns, int onLayer, int flags);
  void OnStart() override;
  int Update() override;
  float Draw(float depth, const float* offset) override;
  float cell[2] = {};
  float pictureSize[2] = {};
  int frameCount = 0;
  int columnCount = 1;
  float drawScale = 1;
  float subRect[4] = {0, 0, 1, 1};

 protected:
  // Points the sub-rectangle at cell c of the sheet.
  void ShowCell(int c);
};

class SheetAnimationMoveAction : public SheetAnimationAction {
 public:
  SheetAnimationMoveAction* Setup(const char* picture, const float* startPoint, const float* endPoint,
                                  const float* cellSize, int frames, float speed, float scale, int columns, int onLayer,
                                  int flags);
  int Update() override;
  float from[2] = {}, to[2] = {};
};

class CharacterSheetAnimationAction : public SheetAnimationAction {
 public:
  CharacterSheetAnimationAction* Setup(const char* picture, void* character, const float* cellSize, int frames,
                                       float speed, float scale, int columns, int onLayer, int flags);
  void OnStart() override;
};

// A beam of picture copies between two points, two waves along its length; colour 0 is a
// rainbow.
class StretchSpriteAction : public SpriteAction {
 public:
  StretchSpriteAction* Setup(const char* picture, float x0, float y0, float x1, float y1, int spanPx, float ignored,
                             float amplitude, std::uint32_t colourWord);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  virtual std::uint32_t BeamColour() const { return colour; }
  float start[2] = {}, end[2] = {};
  float span = 0;
  float wave = 0;
  float front = 0, back = 0;
};

class SpinSpriteAction : public SpriteAction {
 public:
  enum class Variant { Ring, Grid };
  explicit SpinSpriteAction(Variant v = Variant::Ring) : variant(v) {}
  SpinSpriteAction* Setup(const char* picture, float x, float y, int count);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  Variant variant;
};

class SpriteLoopAction : public SpriteAction {
 public:
  SpriteLoopAction* Init(const std::vector<std::string>& pictures, float x, float y, int durationMs, int intervalMs,
                         int onLayer);
  void OnStart() override;
  int Update() override;
  std::vector<std::string> list;
  std::size_t index = 0;
  std::uint32_t interval = 0;
  std::uint32_t lastTime = 0;
  std::uint32_t gathered = 0;
};

class SpriteListAction : public SpriteAction {
 public:
  SpriteListAction* Init(const std::vector<std::string>& pictures, float x, float y, int intervalMs, int onLayer);
  int Update() override;
  std::deque<std::string> list;
  std::uint32_t interval = 0;
};

class TrailSpriteAction : public SpriteAction {
 public:
  TrailSpriteAction* Setup(const char* picture, const std::vector<std::pair<float, float>>& points);
  void OnStart() override;
  int Update() override;
  float Draw(float depth, const float* offset) override;
  std::deque<std::pair<float, float>> points;
  std::uint32_t lastMove = 0;
};

class SpriteFadeAction : public Action {
 public:
  void Prepare() override {}
  SpriteFadeAction* Setup(SpriteAction* sprite, float durationMs, float goal);
  void OnStart() override;
  int Update() override;
  SpriteAction* sprite = nullptr;
  float duration = 1;
  float from = 1, to = 0;
};

class FadeOutRemoveAction : public Action {
 public:
  void Prepare() override {}
  FadeOutRemoveAction* Setup(ActionManager* manager, SpriteAction* sprite, float seconds);
  int Update() override;
  ActionManager* manager = nullptr;
  SpriteAction* sprite = nullptr;
  float seconds = 1;
};

// The aura around a character: small, medium, large, medium, cross-fading eight times a
// second; colourBase 0 blue, 4 yellow, 8 red, 12 rainbow.
class AuraSpriteAction : public SpriteAction {
 public:
  static const char* const kPictures[16];
  AuraSpriteAction* Setup(void* character, const char* group, const char* picture, float x, float y, int value,
                          int colourBase, int b);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  int colourBase = 0;
};

// Chooses its aura picture from the mash counter "PO": none for the first eight presses, then
// two sizes of blue, yellow and red, eight presses apart (from the 49th the large red one).
// PictureOf answers null where the picture stays as it is.
class AuraAction : public SpriteAction {
 public:
  static const char* PictureOf(int mashCount);
  int Update() override;
};

// A screen-transition snapshot: the frame captured into a render texture, drawn in 4 px strips
// that wave and change colour over two seconds.
class TextureTransitionAction : public SpriteAction {
 public:
  static constexpr const char* kOut = "EFFECTTEXTUREOUT";
  static constexpr const char* kIn = "EFFECTTEXTUREIN";
  static constexpr int kTextureSize = 1024;  // the side of the transition textures
  TextureTransitionAction* SetupFadeIn(const float* point);
  TextureTransitionAction* SetupFadeOut(const float* point);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  int capture = 1;  // set-up captures the frame queued so far
  float point[2] = {};
  TweenSet colourSet, waveSet;

 private:
  void Capture(const float* at);
};

// The two kinds the scenes queue, bound to their textures: the snapshot of the screen that
// was left, and the incoming screen.
class TextureFadeOutAction : public TextureTransitionAction {
 public:
  TextureFadeOutAction() { SetName(kOut); }
};
class TextureFadeInAction : public TextureTransitionAction {
 public:
  TextureFadeInAction() { SetName(kIn); }
};

// The captured frame split along its diagonal, the halves drawn apart.
class CaptureZoomSpriteAction : public SpriteAction {
 public:
  CaptureZoomSpriteAction* CaptureScreen();
  int Update() override;
  float Draw(float depth, const float* offset) override;
  int capture = 1;
  float from[2] = {}, to[2] = {400, 300}, size[2] = {};
};

// A picture revealed in steps: the right and bottom edges of its sub-rectangle move to each
// entry's (u, v) when its time comes, with a sound.
class TimedSpriteSequenceAction : public SpriteAction {
 public:
  struct Entry {
    float u = 0, v = 0, seconds = 0;
  };
  TimedSpriteSequenceAction() { blocking = 0; }
  TimedSpriteSequenceAction* Setup(const char* group, const char* picture, float x, float y, int value,
                                   const char* soundName, const std::vector<Entry>& entries);
  int Update() override;
  float Draw(float depth, const float* offset) override;
  std::deque<Entry> entries;
  float subRect[4] = {};
};

// A picture with a caption 16 px above its point, through the shared text renderer.
class CaptionSpriteAction : public SpriteAction {
 public:
  int Update() override { return Step(); }
  virtual int Step() = 0;
  float Draw(float depth, const float* offset) override;
  std::uint32_t captionColour = 0xFFFFFF;
  std::string caption;
};

class TimedCaptionSpriteAction : public CaptionSpriteAction {
 public:
  TimedCaptionSpriteAction* Setup(const char* group, const char* picture, const char* caption, float x, float y,
                                  int value, int durationMs, int reserved, std::uint32_t colourOfCaption);
  int Step() override;
};

class FieldCaptionSpriteAction : public CaptionSpriteAction {
 public:
  FieldCaptionSpriteAction* Setup(const char* group, const char* picture, const char* caption, float x, float y,
                                  int value, int reserved);
  int Step() override;
};
