/*
 * Shows pictures as queued actions and runs the fades that change them. A Setup fills the shared
 * base state (name, position, colour), Update moves alpha, progress or a sub-rectangle on and
 * returns nonzero once the action is finished, and Draw turns that state into atlas calls and
 * returns a depth. The startTime field serves either ElapsedMs, as a fixed start, or StepSeconds,
 * which hands its address to the frame clock; a class here uses one or the other, since mixing
 * them would spoil both. The fades write into another sprite through a plain pointer, so that
 * sprite has to outlive them. Screen snapshots skip the atlas and queue their own records with
 * Graphics.
 */
#include "app/actions/SpriteActions.h"

#include <algorithm>
#include <cmath>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/actions/ActionServices.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/DrawRecord.h"
#include "media/Graphics.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "media/TextureAtlas.h"
#include "media/TextureManager.h"
#include "platform/Clock.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

float SinDegrees(float degrees) { return std::sin(degrees * kRadiansPerDegree); }
float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

}  // namespace

// ---- SpriteAction

SpriteAction::~SpriteAction() {
  // The texture is released by name, so name must still be the one it was held under.
  if (textureHeld && !name.empty()) TextureManager::Instance()->Release(name);
}

// The value lands in position[3], and position[2] is left alone. A null group becomes an empty
// string because a std::string can't be assigned from null. Layer, alpha and params are not
// touched, so derived Setups set theirs after this call.
SpriteAction* SpriteAction::Setup(const char* group, const char* picture, float x, float y, int value,
                                  std::uint32_t colourWord) {
  SetName(picture);
  secondName = group ? group : "";
  position[0] = x;
  position[1] = y;
  position[3] = static_cast<float>(value);
  colour = colourWord;
  return this;
}

SpriteAction* SpriteAction::SetupTimed(const char* group, const char* picture, float x, float y, int value,
                                       int durationMs) {
  Setup(group, picture, x, y, value, 0xFFFFFFFF);
  params[0] = durationMs;
  return this;
}

// Unsigned subtraction keeps the span right when the clock wraps. A startTime ahead of the clock
// would give a huge span, and a timed sprite would end at once.
std::uint32_t SpriteAction::ElapsedMs() const { return GameTime() - startTime; }

float SpriteAction::StepSeconds() { return FrameClock::Instance()->ElapsedSeconds(&startTime); }

float SpriteAction::DrawPicture(const std::string& picture, int onLayer, int subLayer, const float* point,
                                const float* subRect, const float* scale, float pictureAlpha, std::uint32_t rgb,
                                bool inPlace) const {
  TextureAtlas* atlases = actionservices::Atlases();
  // Without an atlas the layer still yields a depth, so the caller gets a usable value although
  // nothing is drawn.
  if (!atlases) return ComputeSpriteDepth(onLayer, subLayer, 0, 0);
  return atlases->DrawSprite(kAtlas, picture, static_cast<std::uint32_t>(drawFlags), onLayer, subLayer, point, subRect,
                             scale, rotation, pictureAlpha, rgb, 0, inPlace);
}

float SpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  // A hidden or nameless sprite passes the incoming depth on unchanged, as if it weren't in the
  // list.
  if (!visible || name.empty()) return depth;
  return DrawPicture(name, layer, 0, position, nullptr, nullptr, alpha, colour);
}

// The millisecond clock is read as degrees, so one blink lasts 360 ms, and the sine is moved from
// -1..1 to 0..1: a clock of 90 gives 1, 270 gives 0. It doesn't depend on a sprite's own start, so
// sprites using it blink in step.
float BlinkAlpha() { return (SinDegrees(static_cast<float>(platform::TimeGetTime())) + 1.0f) / 2.0f; }

int BlinkLoopSpriteAction::Update() {
  alpha = BlinkAlpha();
  return 0;
}

int BlinkSpriteAction::Update() {
  alpha = BlinkAlpha();
  return ElapsedMs() > Duration() ? 1 : 0;
}

TimedSpriteAction* TimedSpriteAction::Setup(const char* picture, float x, float y, int durationMs, int onLayer) {
  SpriteAction::Setup(nullptr, picture, x, y, 1, 0xFFFFFFFF);
  params[0] = durationMs;
  layer = onLayer;
  return this;
}

int TimedSpriteAction::Update() { return ElapsedMs() > Duration() ? 1 : 0; }

PulseSpriteAction* PulseSpriteAction::Setup(const char* picture, float x, float y, int durationMs, int onLayer) {
  TimedSpriteAction::Setup(picture, x, y, durationMs, onLayer);
  // Starts unseen, so a draw before the first update doesn't flash the picture at full strength.
  alpha = 0;
  return this;
}

int PulseSpriteAction::Update() {
  const std::uint32_t elapsed = ElapsedMs();
  // A zero duration is replaced by 1 to avoid dividing by zero. The alpha follows half a sine
  // wave: with 1000 ms it is about 0.71 at 250, 1 at 500 and back to 0 at 1000.
  const float duration = Duration() ? static_cast<float>(Duration()) : 1.0f;
  alpha = SinDegrees(static_cast<float>(elapsed) / duration * 180.0f);
  return elapsed > Duration() ? 1 : 0;
}

PulseLoopSpriteAction* PulseLoopSpriteAction::Setup(void* character, const char* group, const char* picture, float x,
                                                    float y, int value) {
  SpriteAction::Setup(group, picture, x, y, value, 0xFFFFFFFF);
  target = character;
  offsetPair[0] = offsetPair[1] = 0;
  return this;
}

// Doesn't finish by itself; something else has to remove it.
int PulseLoopSpriteAction::Update() {
  progress += StepSeconds();
  return 0;
}

float PulseLoopSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  // The place is looked up at each draw, so the picture follows the character. The x and y given
  // to Setup play no part here.
  const actionservices::CharacterPlace place = actionservices::PlaceOf(target);
  const float point[2] = {place.x + offsetPair[0], place.y + offsetPair[1]};
  // Taking the absolute value turns one sine cycle a second into two pulses: the picture vanishes
  // at 0, 0.5 and 1 s and is full at 0.25 and 0.75.
  return DrawPicture(name, layer, 0, point, nullptr, nullptr, std::fabs(SinDegrees(progress * 360.0f)), 0xFFFFFF);
}

RateSpriteAction* RateSpriteAction::Setup(const char* group, const char* picture, float x, float y, int value,
                                          float speed) {
  SpriteAction::Setup(group, picture, x, y, value, 0xFFFFFFFF);
  rate = speed;
  return this;
}

// Restarts the clock when the action begins, so time spent waiting in the queue doesn't count as
// progress.
void RateSpriteAction::OnStart() { startTime = GameTime(); }

int RateSpriteAction::Update() {
  // The rate is progress per second: a rate of 2 finishes just after half a second.
  progress += StepSeconds() * rate;
  return progress > 1 ? 1 : 0;
}

// The offset grows by the progress on every update, so the scroll speeds up for as long as
// the picture stays; the scenes that use it show it briefly.
int ScrollSpriteAction::Update() {
  progress += StepSeconds() * 0.5f;
  // The fade-in takes two seconds; after that alpha keeps its last value while the scroll goes on.
  if (progress < 1) alpha = progress;
  // The shift is added per update: at progress 0.5 the picture moves 8 pixels. The remainder by
  // 640 keeps the offset within one screen width.
  position[0] = std::fmod(position[0] + progress * 16.0f, 640.0f);
  return 0;
}

float ScrollSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return 1.0f;
  const float scroll[2] = {position[0], 0};
  // The background goes to the fixed depth 1, whatever depth came in.
  return atlases->DrawScrollingBackground(kAtlas, name, 1.0f, scroll, alpha);
}

int ScrollFadeSpriteAction::Update() {
  progress += StepSeconds() * 1.5f;
  // Rises to full while progress goes from 0 to 1, then falls again until 2. At 1.5 per second the
  // peak comes after about 0.67 s and the end after about 1.33 s; the max keeps a late update from
  // making alpha negative.
  alpha = progress < 1 ? progress : std::max(2.0f - progress, 0.0f);
  position[0] = std::fmod(position[0] + progress * 16.0f, 640.0f);
  return progress > 2 ? 1 : 0;
}

// Values past 1 hold the goal, so an overshooting last update is harmless; p must not be negative,
// as the lower side isn't clamped. From 10 to 1 at p = 0.5 gives 5.5.
void TweenSet::Step(float p) {
  const float d = std::min(p, 1.0f);
  for (int i = 0; i < 4; ++i) current[i] = from[i] + d * (to[i] - from[i]);
}

TweenSpriteAction::TweenSpriteAction() {
  const float colourFrom[4] = {1, 0, 0, 0}, colourTo[4] = {1, 1, 1, 1};
  const float waveFrom[4] = {10, 10, 10, 0}, waveTo[4] = {1, 10, 0, 0};
  std::copy(colourFrom, colourFrom + 4, colourSet.from);
  std::copy(colourTo, colourTo + 4, colourSet.to);
  // The current values start as the from values, so a draw before the first Step shows the
  // beginning of the tween.
  std::copy(colourFrom, colourFrom + 4, colourSet.current);
  std::copy(waveFrom, waveFrom + 4, waveSet.from);
  std::copy(waveTo, waveTo + 4, waveSet.to);
  std::copy(waveFrom, waveFrom + 4, waveSet.current);
}

TweenSpriteAction* TweenSpriteAction::Setup(const char* group, const char* picture, float x, float y) {
  SpriteAction::Setup(group, picture, x, y, 0, 0xFFFFFFFF);
  // Draw reads this copy and not position, so changing position later doesn't move the picture.
  point[0] = x;
  point[1] = y;
  return this;
}

int TweenSpriteAction::Update() {
  // Half the elapsed time, so the tween lasts two seconds.
  progress += StepSeconds() * 0.5f;
  colourSet.Step(progress);
  waveSet.Step(progress);
  return progress > 1 ? 1 : 0;
}

float TweenSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return 0.1f;
  // The depth is fixed at 0.1, the same value returned without an atlas. The second wave value is
  // 10 at both ends of its tween and so stays constant.
  return atlases->DrawWaveSprite(kAtlas, name, 0.1f, point, colourSet.current, waveSet.current[0], progress * 100.0f,
                                 waveSet.current[1], waveSet.current[2]);
}

int PromptSpriteAction::Update() {
  alpha = BlinkAlpha();
  // A key press ends it, not time: the result of the key test is itself the finished flag.
  return actionservices::AnyKeyPressed();
}

CellSpriteAction* CellSpriteAction::Setup(const char* picture, float x, float y, int ignored, int onLayer, int flags) {
  (void)ignored;
  SpriteAction::Setup(nullptr, picture, x, y, 1, 0xFFFFFFFF);
  layer = onLayer;
  drawFlags = flags;
  std::fill(subRect, subRect + 4, 0.0f);
  return this;
}

int CellSpriteAction::Update() {
  progress += StepSeconds();
  // Ten cells a second, four to a row. At progress 0.65 k is 6, so column 2 and row 1, and the
  // sub-rectangle starts at (0.46875, 0.234375).
  const int k = static_cast<int>(progress * 10.0f);
  const float cell = 0.234375f;
  const int column = k % 4, row = k / 4;
  subRect[0] = column * cell;
  subRect[1] = row * cell;
  subRect[2] = subRect[0] + cell;
  subRect[3] = subRect[1] + cell;
  return progress > 1 ? 1 : 0;
}

float CellSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  return DrawPicture(name, layer, 0, position, subRect, nullptr, 1.0f, 0xFFFFFFFF);
}

SheetAnimationAction* SheetAnimationAction::Setup(const char* picture, const float* point, const float* cellSize,
                                                  int frames, float speed, float scale, int columns, int onLayer,
                                                  int flags) {
  // Passing secondName back in keeps a group chosen before Setup; a null group would clear it. A
  // null point places the sheet at (0, 0).
  SpriteAction::Setup(secondName.c_str(), picture, point ? point[0] : 0, point ? point[1] : 0, 1, 0xFFFFFFFF);
  // A null cellSize leaves the cell as it was.
  if (cellSize) cell[0] = cellSize[0], cell[1] = cellSize[1];
  frameCount = frames;
  rate = speed;
  drawScale = scale;
  // A record without a column count reads 0; a sheet has at least one column.
  columnCount = std::max(columns, 1);
  layer = onLayer;
  drawFlags = flags;
  // Every sheet learns its picture's size here, whoever queued it and whether or not a group
  // was named: without the size the sub-rectangle stays the whole picture and every cell of
  // the sheet shows at once.
  pictureSize[0] = pictureSize[1] = 0;
  if (TextureAtlas* atlases = actionservices::Atlases(); atlases && !name.empty())
    atlases->GetSpriteSize(kAtlas, name, &pictureSize[0], &pictureSize[1]);
  // A queued sheet is drawn once before its first update: that frame shows cell 0 too.
  ShowCell(0);
  return this;
}

// Turns a cell number into texture fractions, counting along the rows. With 4 columns, 64-pixel
// cells and a picture of 256 by 128, cell 6 is column 2, row 1: u runs from 0.5 to 0.75 and v from
// 0.5 to 1. The column count must be at least 1, which Setup sees to, or the division would fail.
void SheetAnimationAction::ShowCell(int c) {
  const int column = c % columnCount, row = c / columnCount;
  subRect[0] = subRect[1] = 0;
  subRect[2] = subRect[3] = 1;
  // A side without a cell size (a record without x or y) shows the picture's whole extent.
  if (pictureSize[0] > 0 && cell[0] > 0) {
    subRect[0] = column * cell[0] / pictureSize[0];
    subRect[2] = (column + 1) * cell[0] / pictureSize[0];
  }
  if (pictureSize[1] > 0 && cell[1] > 0) {
    subRect[1] = row * cell[1] / pictureSize[1];
    subRect[3] = (row + 1) * cell[1] / pictureSize[1];
  }
}

void SheetAnimationAction::OnStart() { startTime = GameTime(); }

int SheetAnimationAction::Update() {
  progress += StepSeconds() * rate;
  // Progress scaled by the frame count picks the cell: with 8 frames, 0.3 gives cell 2. The rate
  // therefore sets the length of the whole animation, not of one frame.
  ShowCell(static_cast<int>(progress * static_cast<float>(frameCount)));
  return progress > 1 ? 1 : 0;
}

float SheetAnimationAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  const float scale[2] = {drawScale, drawScale};
  return DrawPicture(name, layer, 0, position, subRect, scale, alpha, 0xFFFFFFFF);
}

SheetAnimationMoveAction* SheetAnimationMoveAction::Setup(const char* picture, const float* startPoint,
                                                          const float* endPoint, const float* cellSize, int frames,
                                                          float speed, float scale, int columns, int onLayer,
                                                          int flags) {
  SheetAnimationAction::Setup(picture, startPoint, cellSize, frames, speed, scale, columns, onLayer, flags);
  if (startPoint) from[0] = startPoint[0], from[1] = startPoint[1];
  if (endPoint) to[0] = endPoint[0], to[1] = endPoint[1];
  return this;
}

int SheetAnimationMoveAction::Update() {
  // The base update has to run first, since it advances the progress used here. The clamp puts the
  // last position exactly on the goal even when progress overshoots.
  const int done = SheetAnimationAction::Update();
  const float d = std::min(progress, 1.0f);
  position[0] = from[0] + d * (to[0] - from[0]);
  position[1] = from[1] + d * (to[1] - from[1]);
  return done;
}

CharacterSheetAnimationAction* CharacterSheetAnimationAction::Setup(const char* picture, void* character,
                                                                    const float* cellSize, int frames, float speed,
                                                                    float scale, int columns, int onLayer, int flags) {
  target = character;
  const actionservices::CharacterPlace place = actionservices::PlaceOf(character);
  const float point[2] = {place.x, place.y};
  SheetAnimationAction::Setup(picture, point, cellSize, frames, speed, scale, columns, onLayer, flags);
  return this;
}

// The place is read again because the character may have moved since Setup, and the sheet is
// raised by half the character's height: (200, 300) with height 64 gives (200, 268). The update
// doesn't look the character up again, so the sheet then stays where it began.
void CharacterSheetAnimationAction::OnStart() {
  const actionservices::CharacterPlace place = actionservices::PlaceOf(target);
  position[0] = place.x;
  position[1] = place.y - place.height / 2.0f;
  startTime = GameTime();
}

// ---- the beam

StretchSpriteAction* StretchSpriteAction::Setup(const char* picture, float x0, float y0, float x1, float y1, int spanPx,
                                                float ignored, float amplitude, std::uint32_t colourWord) {
  (void)ignored;
  SpriteAction::Setup(nullptr, picture, x0, y0, 0, colourWord);
  start[0] = x0, start[1] = y0;
  end[0] = x1, end[1] = y1;
  span = static_cast<float>(spanPx);
  wave = amplitude;
  // Both ends start at x0, so a draw before the first update covers just the span.
  front = back = x0;
  return this;
}

int StretchSpriteAction::Update() {
  progress += StepSeconds();
  const float length = end[0] - start[0];
  // The front covers the length in the first two thirds of a second. The back waits one third,
  // then follows and arrives at one second. For a beam from 100 to 500 at progress 0.5 the front
  // is at 400 and the back at 200.
  front = start[0] + std::min(1.5f * progress, 1.0f) * length;
  back = start[0] + Clamp01(1.5f * progress - 0.5f) * length;
  return progress > 1 ? 1 : 0;
}

float StretchSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return depth;
  static const float kRainbow[8][3] = {{237, 26, 61}, {255, 183, 76}, {255, 212, 0},  {0, 128, 0},
                                       {0, 103, 192}, {22, 94, 131},  {167, 87, 168}, {237, 26, 61}};
  const float length = end[0] - start[0];
  // A vertical beam has no length to lay waves along: it runs straight at the start height.
  const float inverse = length != 0 ? 1.0f / length : 0.0f;
  // The copies fade from full to a quarter over the second, and the clamp keeps later values in
  // range.
  const float copyAlpha = Clamp01(1.0f - 0.75f * progress);
  const float z = std::max(depth - 0.5f, 0.0f);
  const std::uint32_t beam = BeamColour();
  // Six colour steps a second. The next row is capped at 7, so the blend can't read past the
  // table.
  const int e = static_cast<int>(progress * 6.0f) % 8;
  const int next = std::min(e + 1, 7);
  float f = progress - std::floor(progress);
  // The copies run from the back end toward the front end in the beam's direction of travel;
  // the front end reaches spanPx further on.
  const float direction = length < 0 ? -1.0f : 1.0f;
  const float limit = front + direction * span;
  // Two copies to a pixel make the beam look solid. From 200 to a limit of 450 that is 501 draws,
  // so the cost grows with length and span. The test turns round with the direction, or a leftward
  // beam would stop at once.
  for (float x = back; direction > 0 ? x <= limit : x >= limit; x += 0.5f * direction) {
    const float t = (x - start[0]) * inverse;
    // A straight line from start to end height with two full sine waves over the length. At t =
    // 0.125 the wave is at its full amplitude. Past the end t exceeds 1 and the line simply
    // continues.
    const float point[2] = {x, SinDegrees(t * 720.0f) * wave + start[1] + t * (end[1] - start[1])};
    std::uint32_t rgb = beam & 0xFFFFFF;
    // A beam colour of 0 selects the rainbow; another value is used for the whole beam without its
    // top byte.
    if (beam == 0) {
      std::uint32_t parts[3];
      for (int c = 0; c < 3; ++c) {
        // Blends two neighbouring rows. At progress 0.5 the first copy has e = 3 and f = 0.5,
        // which gives (0, 115, 96) after truncation. Since f grows by 0.001 per copy, the colour
        // drifts along the beam.
        const float v = kRainbow[e][c] + (kRainbow[next][c] - kRainbow[e][c]) * f;
        parts[c] = static_cast<std::uint32_t>(std::min(std::max(v, 0.0f), 255.0f));
      }
      rgb = (parts[0] << 16) | (parts[1] << 8) | parts[2];
      f += 0.001f;
      if (f >= 1) f -= 1;
    }
    atlases->DrawWholeSpriteAtDepth(kAtlas, name, static_cast<std::uint32_t>(drawFlags), z, point, nullptr, 0,
                                    copyAlpha, rgb, 0);
  }
  return z;
}

// ---- coloured copies

namespace {
// Draw picks from this table with % 7, so a change of its size has to be made there too.
const std::uint32_t kSpinColours[7] = {0xED1A3D, 0xEE7800, 0xFFBE00, 0x4DB56A, 0x0067C0, 0x234794, 0xA260BF};
}

SpinSpriteAction* SpinSpriteAction::Setup(const char* picture, float x, float y, int count) {
  SpriteAction::Setup(nullptr, picture, x, y, 1, 0xFFFFFFFF);
  rate = 1;
  params[0] = count;
  return this;
}

int SpinSpriteAction::Update() {
  progress += StepSeconds();
  if (variant == Variant::Ring) {
    // Progress itself is added to the angle on each update, so the turning speeds up. The ring
    // stands still for the first half second; the grid turns from the start.
    if (progress > 0.5f) rotation += (progress - 0.5f) * 10.0f * kRadiansPerDegree;
  } else {
    rotation += progress * 5.0f * kRadiansPerDegree;
  }
  // Stays 1 until two seconds, then falls to 0 at three. Draw uses it for the ring's radius: at
  // 2.5 s the 64 pixels have shrunk to 32.
  rate = std::min(3.0f - progress, 1.0f);
  return progress > 3 ? 1 : 0;
}

float SpinSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  const int count = static_cast<int>(params[0]);
  float drawn = depth;
  if (variant == Variant::Ring) {
    for (int i = 0; i < count; ++i) {
      // Spreads the copies evenly, 60 degrees apart for six. A count of zero never reaches this
      // division. As r is negative, copy 0 sits straight above the centre while the rotation is 0.
      const float angle = rotation + static_cast<float>(i) * 360.0f / static_cast<float>(count) * kRadiansPerDegree;
      const float r = -64.0f * rate;
      // (0, r) turned by angle.
      const float point[2] = {position[0] - r * std::sin(angle), position[1] + r * std::cos(angle)};
      TextureAtlas* atlases = actionservices::Atlases();
      if (!atlases) return depth;
      // Goes to the atlas directly because DrawPicture would use the plain rotation, while these
      // copies turn at twice the ring's angle.
      drawn = atlases->DrawSprite(kAtlas, name, static_cast<std::uint32_t>(drawFlags), layer, 0, point, nullptr,
                                  nullptr, 2.0f * rotation, alpha, kSpinColours[i % 7], 0, false);
    }
  } else {
    const float scale[2] = {0.5f, 0.5f};
    const int shift = static_cast<int>(progress * 7.0f);
    for (int i = 0; i < count; ++i) {
      // Five copies to a row, 11 pixels apart: copy 7 is 22 right and 11 down. The colours move
      // along by seven places a second, so at progress 0.5 the shift is 3 and copy 7 takes colour
      // 3.
      const float point[2] = {position[0] + (i % 5) * 11.0f, position[1] + (i / 5) * 11.0f};
      drawn = DrawPicture(name, layer, 0, point, nullptr, scale, 1.0f, kSpinColours[(i + shift) % 7]);
    }
  }
  return drawn;
}

// ---- picture lists

SpriteLoopAction* SpriteLoopAction::Init(const std::vector<std::string>& pictures, float x, float y, int durationMs,
                                         int intervalMs, int onLayer) {
  list = pictures;
  index = 0;
  // An empty list gives an empty name, which Draw skips.
  SpriteAction::Setup(nullptr, list.empty() ? "" : list.front().c_str(), x, y, 1, 0xFFFFFFFF);
  params[0] = durationMs;
  interval = static_cast<std::uint32_t>(intervalMs);
  layer = onLayer;
  return this;
}

void SpriteLoopAction::OnStart() {
  lastTime = GameTime();
  gathered = 0;
}

int SpriteLoopAction::Update() {
  const std::uint32_t now = GameTime();
  // Counts at least one millisecond per update, so the pictures advance even when the clock hasn't
  // moved between two updates.
  gathered += std::max<std::uint32_t>(now - lastTime, 1);
  lastTime = now;
  if (gathered > interval) {
    // Subtracting keeps the remainder, so the pace doesn't drift. One update changes the picture
    // once at most: with an interval of 100, a gathered 230 leaves 130 and the next update changes
    // it again.
    gathered -= interval;
    if (!list.empty()) {
      index = (index + 1) % list.size();
      name = list[index];
    }
  }
  return ElapsedMs() > Duration() ? 1 : 0;
}

SpriteListAction* SpriteListAction::Init(const std::vector<std::string>& pictures, float x, float y, int intervalMs,
                                         int onLayer) {
  list.assign(pictures.begin(), pictures.end());
  std::string first;
  if (!list.empty()) {
    // The first picture becomes the name, and the list holds just those still to come.
    first = list.front();
    list.pop_front();
  }
  SpriteAction::Setup(nullptr, first.c_str(), x, y, 1, 0xFFFFFFFF);
  interval = static_cast<std::uint32_t>(intervalMs);
  layer = onLayer;
  return this;
}

int SpriteListAction::Update() {
  if (ElapsedMs() > interval) {
    // The start moves on by one interval and not to the present, so late updates don't stretch the
    // sequence. The end is tested after that, which gives the last picture its full interval:
    // three pictures of 200 ms end just after 600.
    startTime += interval;
    if (list.empty()) return 1;
    name = list.front();
    list.pop_front();
  }
  return 0;
}

TrailSpriteAction* TrailSpriteAction::Setup(const char* picture, const std::vector<std::pair<float, float>>& list) {
  SpriteAction::Setup(nullptr, picture, 0, 0, 0, 0xFFFFFFFF);
  points.assign(list.begin(), list.end());
  return this;
}

void TrailSpriteAction::OnStart() { lastMove = GameTime(); }

int TrailSpriteAction::Update() {
  const std::uint32_t now = GameTime();
  if (now - lastMove > 250 && !points.empty()) {
    lastMove = now;
    // The front point goes to the back, so the sprite jumps round the points endlessly, staying a
    // little over 250 ms at each.
    points.push_back(points.front());
    points.pop_front();
  }
  return 0;
}

float TrailSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty() || points.empty()) return depth;
  const float point[2] = {points.front().first, points.front().second};
  return DrawPicture(name, 2, 0, point, nullptr, nullptr, 1.0f, 0xFFFFFF);
}

// ---- fades of another sprite

SpriteFadeAction* SpriteFadeAction::Setup(SpriteAction* fading, float durationMs, float goal) {
  sprite = fading;
  target = fading;
  duration = durationMs;
  to = goal;
  if (sprite) from = sprite->alpha;
  return this;
}

void SpriteFadeAction::OnStart() {
  // Reads the alpha again, since another action may have changed it between Setup and the start.
  if (sprite) from = sprite->alpha;
}

int SpriteFadeAction::Update() {
  const float seconds = FrameClock::Instance()->ElapsedSeconds(&startTime);
  // The duration is in milliseconds: with 500, a frame of 0.05 s adds 0.1. Zero or less adds 2,
  // which finishes the fade on the first update with the goal alpha set.
  progress += duration > 0 ? seconds * 1000.0f / duration : 2.0f;
  if (sprite) sprite->alpha = from + std::min(progress, 1.0f) * (to - from);
  return progress > 1 ? 1 : 0;
}

FadeOutRemoveAction* FadeOutRemoveAction::Setup(ActionManager* onManager, SpriteAction* fading, float fadeSeconds) {
  manager = onManager;
  sprite = fading;
  target = fading;
  seconds = fadeSeconds;
  return this;
}

int FadeOutRemoveAction::Update() {
  progress += FrameClock::Instance()->ElapsedSeconds(&startTime);
  // Counts down from full alpha, not from the sprite's own. Zero seconds hides the sprite at once
  // and avoids the division.
  if (sprite) sprite->alpha = seconds > 0 ? std::max(1.0f - progress / seconds, 0.0f) : 0.0f;
  if (progress >= seconds) {
    // Removal comes after the last write to alpha, and the sprite isn't touched afterwards.
    if (manager && sprite) manager->RemoveParallel(sprite);
    return 1;
  }
  return 0;
}

// ---- the aura

const char* const AuraSpriteAction::kPictures[16] = {
    "青小オーラ.png",         "青中オーラ.png",         "青大オーラ.png",         "青中オーラ.png",
    "黄小オーラ.png",         "黄中オーラ.png",         "黄大オーラ.png",         "黄中オーラ.png",
    "赤小オーラ.png",         "赤中オーラ.png",         "赤大オーラ.png",         "赤中オーラ.png",
    "レインボー小オーラ.png", "レインボー中オーラ.png", "レインボー大オーラ.png", "レインボー中オーラ.png"};

AuraSpriteAction* AuraSpriteAction::Setup(void* character, const char* group, const char* picture, float x, float y,
                                          int value, int base, int b) {
  SpriteAction::Setup(group, picture, x, y, value, 0xFFFFFFFF);
  target = character;
  // The base is the index of a row's first picture: 0, 4, 8 or 12. With 12 the last index read is
  // 15, the end of the table.
  colourBase = base;
  params[1] = b;
  return this;
}

int AuraSpriteAction::Update() {
  progress += StepSeconds();
  return 0;
}

float AuraSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  // Only the four colour rows exist; another base would read past the names.
  if (!visible || colourBase < 0 || colourBase > 12) return depth;
  const float t = progress;
  const float s = SinDegrees(t * 360.0f);
  // Eight pictures a second, so a row of four repeats every half second.
  const int k = static_cast<int>(t * 8.0f) % 4;
  const actionservices::CharacterPlace place = actionservices::PlaceOf(target);
  const float point[2] = {place.x, place.y};
  float drawn = DrawPicture(kPictures[colourBase + k], layer, 0, point, nullptr, nullptr, std::fabs(s), 0xFFFFFF);
  if (t > 0.5f) {
    // After half a second the next picture of the row joins on the layer below. At t = 1 the first
    // copy is gone and this one full; at 1.25 it is the other way round.
    drawn = DrawPicture(kPictures[colourBase + (k + 1) % 4], layer - 1, 0, point, nullptr, nullptr, std::fabs(1.0f - s),
                        0xFFFFFF);
  }
  return drawn;
}

// ---- aura by the mash counter

const char* AuraAction::PictureOf(int mashCount) {
  static const char* const kNames[6] = {"青小オーラ.png", "青大オーラ.png", "黄小オーラ.png",
                                        "黄大オーラ.png", "赤小オーラ.png", "赤大オーラ.png"};
  // The first eight presses show nothing yet; then a step up every eight.
  const int k = std::max(mashCount - 1, 0) / 8;
  // A count of 8 still gives null, 9 the first picture, 17 the second, and from 49 on the last one
  // stays.
  return k == 0 ? nullptr : kNames[std::min(k, 6) - 1];
}

int AuraAction::Update() {
  // A null picture leaves the name as it is, so nothing appears until the counter reaches nine,
  // and an aura already showing remains if the counter drops.
  if (PartyManager* party = GameSystem::Instance()->party)
    if (const char* picture = PictureOf(party->GetCounter("PO"))) SetName(picture);
  return 0;
}

// ---- snapshots

namespace {

bool TextureExists(const std::string& name) { return TextureManager::Instance()->Find(name) != nullptr; }

void SetTween(TweenSet& set, const float (&from)[4], const float (&to)[4]) {
  std::copy(from, from + 4, set.from);
  std::copy(to, to + 4, set.to);
  std::copy(from, from + 4, set.current);
}

// Packs the channels with alpha in the top byte, then red, green and blue: {1, 0.5, 0, 1} becomes
// 0xFFFF7F00. Clamping comes first, since a value above 1 would spill into the neighbouring
// channel.
std::uint32_t ArgbOf(const float rgba[4]) {
  auto channel = [](float v) { return static_cast<std::uint32_t>(Clamp01(v) * 255.0f); };
  return (channel(rgba[3]) << 24) | (channel(rgba[0]) << 16) | (channel(rgba[1]) << 8) | channel(rgba[2]);
}

void SetCorner(DrawVertex& v, float x, float y, float z, std::uint32_t colour, float u, float tv) {
  v.x = x;
  v.y = y;
  v.z = z;
  v.colour = colour;
  v.u = u;
  v.v = tv;
}

}  // namespace

// The name must be set before this call, as it selects the texture. An existing texture is reused,
// and with capture off its contents stay as they were.
void TextureTransitionAction::Capture(const float* at) {
  if (at) point[0] = at[0], point[1] = at[1];
  // A scene test or a tool without the shell's start-up has no transition textures yet.
  TextureManager* textures = TextureManager::Instance();
  if (!textures->Find(name)) textures->CreateTexture(name, kTextureSize, kTextureSize, 0);
  if (capture) Graphics::Instance()->CaptureFrameToTexture(name);
}

TextureTransitionAction* TextureTransitionAction::SetupFadeIn(const float* at) {
  if (name.empty()) SetName(kIn);
  // The snapshot goes from transparent to opaque while the third wave value, the sideways swing,
  // sinks to 0, so the strips settle into a still picture. SetupFadeOut runs both the other way.
  SetTween(colourSet, {0, 0, 0, 0}, {1, 1, 1, 1});
  SetTween(waveSet, {10, 10, 10, 0}, {1, 10, 0, 0});
  Capture(at);
  return this;
}

TextureTransitionAction* TextureTransitionAction::SetupFadeOut(const float* at) {
  if (name.empty()) SetName(kOut);
  SetTween(colourSet, {1, 1, 1, 1}, {0, 0, 0, 0});
  SetTween(waveSet, {1, 10, 0, 0}, {10, 10, 10, 10});
  Capture(at);
  return this;
}

int TextureTransitionAction::Update() {
  progress += StepSeconds() * 0.5f;
  colourSet.Step(progress);
  waveSet.Step(progress);
  return progress > 1 ? 1 : 0;
}

float TextureTransitionAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty() || !TextureExists(name)) return depth;
  Graphics* graphics = Graphics::Instance();
  // Over what the frame already holds, never instead of it: the screen entered shows through
  // the snapshot as it fades.
  const std::uint32_t argb = ArgbOf(colourSet.current);
  // The wave starts further on as progress grows, so it travels through the strips instead of just
  // changing size.
  float phase = progress * 100.0f;
  for (int y = 0; y < 480; y += 4) {
    // The swing is in pixels: a wave value of 10 moves a strip up to 100 pixels to either side.
    const float m = SinDegrees(phase) * waveSet.current[2] * 10.0f;
    const float top = static_cast<float>(y), bottom = top + 4;
    DrawRecord r;
    r.texture = name;
    SetCorner(r.vertices[0], -m, top, depth, argb, 0, top / 1024.0f);
    // 0.625 is 640 / 1024, the part of the texture's width that the screen fills; v is divided by
    // 1024 in the same way.
    SetCorner(r.vertices[1], 640 - m, top, depth, argb, 0.625f, top / 1024.0f);
    SetCorner(r.vertices[2], -m, bottom, depth, argb, 0, bottom / 1024.0f);
    SetCorner(r.vertices[3], 640 - m, bottom, depth, argb, 0.625f, bottom / 1024.0f);
    graphics->QueueSprite(r);
    // Ten degrees per strip, so a full wave takes 36 strips or 144 lines.
    phase += waveSet.current[1];
  }
  return depth;
}

CaptureZoomSpriteAction* CaptureZoomSpriteAction::CaptureScreen() {
  from[0] = from[1] = 0;
  to[0] = 400, to[1] = 300;
  // No shift yet, so a draw before the first update shows the two halves closed.
  size[0] = size[1] = 0;
  if (capture) Graphics::Instance()->CaptureFrameToTexture(name);
  return this;
}

int CaptureZoomSpriteAction::Update() {
  progress += StepSeconds();
  // The picture stands still for half a second, then opens during the other half. At progress 0.75
  // the shift is (200, 150).
  const float d = Clamp01((progress - 0.5f) * 2.0f);
  for (int i = 0; i < 2; ++i) size[i] = from[i] + d * (to[i] - from[i]);
  return progress > 1 ? 1 : 0;
}

float CaptureZoomSpriteAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty() || !TextureExists(name)) return depth;
  Graphics* graphics = Graphics::Instance();
  // Drops what was queued for this frame so far, so the halves cover an empty frame; whatever
  // draws after this still appears.
  graphics->ClearDrawQueue();
  const float w = size[0], h = size[1], umax = 0.625f, vmax = 0.46875f;
  // Lower-right half: (640, 0), (640, 480), (0, 480) moved by (w, h); the fourth corner repeats
  // the third.
  DrawRecord lower;
  lower.texture = name;
  SetCorner(lower.vertices[0], 640 + w, h, 0.55f, 0xFFFFFFFF, umax, 0);
  SetCorner(lower.vertices[1], 640 + w, 480 + h, 0.55f, 0xFFFFFFFF, umax, vmax);
  SetCorner(lower.vertices[2], w, 480 + h, 0.55f, 0xFFFFFFFF, 0, vmax);
  lower.vertices[3] = lower.vertices[2];
  graphics->QueueSprite(lower);
  DrawRecord upper;
  upper.texture = name;
  // The other side of the same diagonal, moved the opposite way. With no shift the two triangles
  // meet and show the whole snapshot.
  SetCorner(upper.vertices[0], -w, -h, 0.55f, 0xFFFFFFFF, 0, 0);
  SetCorner(upper.vertices[1], 640 - w, -h, 0.55f, 0xFFFFFFFF, umax, 0);
  SetCorner(upper.vertices[2], -w, 480 - h, 0.55f, 0xFFFFFFFF, 0, vmax);
  upper.vertices[3] = upper.vertices[2];
  graphics->QueueSprite(upper);
  return 0.55f;
}

// ---- revealed in steps

TimedSpriteSequenceAction* TimedSpriteSequenceAction::Setup(const char* group, const char* picture, float x, float y,
                                                            int value, const char* soundName,
                                                            const std::vector<Entry>& list) {
  SpriteAction::Setup(group, picture, x, y, value, 0xFFFFFFFF);
  // The base Setup has just stored the group in secondName. The sound replaces it, so this has to
  // come after that call.
  secondName = soundName ? soundName : "";
  entries.assign(list.begin(), list.end());
  std::fill(subRect, subRect + 4, 0.0f);
  return this;
}

int TimedSpriteSequenceAction::Update() {
  progress += StepSeconds();
  // Just the front entry is tested, one per update, so the entries must be in rising order of
  // time. Their seconds count from the start of the action, not from the entry before.
  if (!entries.empty() && progress > entries.front().seconds) {
    // The left and top edges stay 0, so the picture is uncovered from its top left corner.
    subRect[2] = entries.front().u;
    subRect[3] = entries.front().v;
    if (!secondName.empty()) PlaySoundEffect(secondName);
    entries.pop_front();
  }
  return 0;
}

float TimedSpriteSequenceAction::Draw(float depth, const float* offset) {
  (void)offset;
  if (!visible || name.empty()) return depth;
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return depth;
  const float scale[2] = {1, 1};
  // Layer, flags, rotation and alpha are fixed in this call, so setting those fields on the action
  // has no effect here.
  return atlases->DrawSprite(kAtlas, name, 0, 1, 1, position, subRect, scale, 0, 1, 0xFFFFFFFF, 0, true);
}

// ---- captions

float CaptionSpriteAction::Draw(float depth, const float* offset) {
  // The picture is drawn first because the caption needs the depth it returns.
  const float drawn = SpriteAction::Draw(depth, offset);
  if (!visible || caption.empty()) return drawn;
  if (TextRenderer* text = ActionManager::SharedTextRenderer()) {
    const float at[2] = {position[0], position[1] - 16};
    // The caption stands 16 pixels above the sprite's point, at a depth just under the picture's:
    // 0.5 gives 0.495. It is drawn even when the sprite has no picture name.
    text->DrawText(caption, drawn * 0.99f, 4, at, 1.0f, captionColour, 0, nullptr);
  }
  return drawn;
}

TimedCaptionSpriteAction* TimedCaptionSpriteAction::Setup(const char* group, const char* picture, const char* text,
                                                          float x, float y, int value, int durationMs, int reserved,
                                                          std::uint32_t colourOfCaption) {
  (void)reserved;
  SpriteAction::Setup(group, picture, x, y, value, 0xFFFFFFFF);
  caption = text ? text : "";
  params[0] = durationMs;
  captionColour = colourOfCaption;
  return this;
}

int TimedCaptionSpriteAction::Step() { return ElapsedMs() > Duration() ? 1 : 0; }

FieldCaptionSpriteAction* FieldCaptionSpriteAction::Setup(const char* group, const char* picture, const char* text,
                                                          float x, float y, int value, int reserved) {
  (void)reserved;
  SpriteAction::Setup(group, picture, x, y, value, 0xFFFFFFFF);
  caption = text ? text : "";
  return this;
}

int FieldCaptionSpriteAction::Step() { return actionservices::AnyKeyPressed(); }

// Returns the sprite after queuing it, so the caller can still adjust it or aim a fade such as
// SpriteFadeAction at it.
SpriteAction* QueueStillSprite(ActionManager* manager, int step, const char* picture, float x, float y, int layer) {
  auto* sprite = new SpriteAction;
  sprite->Setup(SpriteAction::kAtlas, picture, x, y, 0, 0xFFFFFFFF);
  sprite->layer = layer;
  sprite->blocking = 0;
  PushOrdered(manager, step, sprite);
  return sprite;
}
