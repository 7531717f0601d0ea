/*
 * Steps and draws short screen effects and runs a button-mashing lottery. Setup or SetNumber fills
 * in the values first; the update then adds elapsed seconds, in some classes multiplied by a rate,
 * to progress, and Draw paints from the resulting state. BlinkImageAction counts steps instead of
 * time. The Draw methods return the incoming depth unchanged when there is no atlas set. The
 * lottery has no picture here: it reads the decide key and passes its results on through party
 * counters.
 */
#include "app/actions/EffectActions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ActionManager.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "app/actions/ActionServices.h"
#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/MotionActions.h"
#include "app/actions/SpriteActions.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "media/SpriteGeometry.h"
#include "media/TextureAtlas.h"

namespace {

// Hands the clock the address of startTime, not a copy. Callers add the result to progress on each
// update, so they rely on it being the time since their previous update.
float StepSeconds(Action& a) { return FrameClock::Instance()->ElapsedSeconds(&a.startTime); }

}  // namespace

void NumberPopupBase::SetNumber(int n, const float point[2], std::uint32_t rgb) {
  digits.clear();
  colour = rgb;
  base[0] = point[0];
  base[1] = point[1];
  // Peels digits off from the right and inserts each at the front, so 305 becomes 3, 0, 5. Zero
  // and negative numbers skip the loop and leave the list empty, which Draw takes as the cue for
  // EmptyPicture.
  for (int v = n; v > 0; v /= 10) digits.insert(digits.begin(), {0.0f, static_cast<float>(v % 10)});
  const float count = static_cast<float>(digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Three digits around x = 320 start at 320 - 33 = 287 and go on at 309 and 331.
    digits[i].first = point[0] - count * 0.5f * 22.0f + static_cast<float>(i) * 22.0f;
  }
}

int NumberPopupBase::Step() {
  progress += StepSeconds(*this);
  // One unit of progress is a full sine turn, and the absolute value makes two hops of it. The
  // first peaks at 33 px at progress 0.25; the second is damped by 1.5 - progress, so at 0.75 it
  // reaches 24.75 px.
  float s = std::fabs(std::sin(progress * 360.0f * 0.017453292f));
  if (progress >= 0.5f) s *= 1.5f - progress;
  bounce = s * 33.0f;
  if (progress >= 1) {
    progress = 1;
    return 1;
  }
  return 0;
}

float NumberPopupBase::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return depth;
  float drawn = depth;
  // A name set on the action takes precedence over EmptyPicture, but only while there are no
  // digits.
  if (digits.empty()) {
    const float p[2] = {base[0], base[1] - bounce};
    return atlases->DrawWholeSprite(SpriteAction::kAtlas, name.empty() ? EmptyPicture() : name, 0, 2, 0, p, nullptr, 0,
                                    1, colour, 0);
  }
  for (const auto& [x, value] : digits) {
    char picture[16] = "MISS.png";
    const int digit = static_cast<int>(value);
    if (digit >= 0 && digit <= 9) std::snprintf(picture, sizeof picture, "num000%d.png", digit);
    const float p[2] = {x, base[1] - bounce};
    drawn = atlases->DrawWholeSprite(SpriteAction::kAtlas, picture, 0, 2, 0, p, nullptr, 0, 1, colour, 0);
  }
  return drawn;
}

float ScreenWashBase::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return depth;
  const float centre[2] = {320, 240}, scale[2] = {40, 30}, whole[4] = {0, 0, 1, 1};
  return atlases->DrawSprite(SpriteAction::kAtlas, "_alpha.png", 0, layer, subLayer, centre, whole, scale, 0, alpha,
                             rgb, 0, false);
}

ScreenImageAction* ScreenImageAction::Setup(std::uint32_t colour, float speed, float startAlpha) {
  rgb = colour;
  rate = speed;
  alpha = startAlpha;
  return this;
}

void ScreenImageAction::OnStart() { startTime = GameTime(); }

int ScreenImageAction::Update() {
  progress += StepSeconds(*this) * rate;
  // Alpha climbs to 1 at progress 1 and falls back to 0 at 2, so a rate of 2 gives a one-second
  // flash. The start alpha from Setup lasts only until the first update.
  alpha = progress < 1 ? progress : std::max(2.0f - progress, 0.0f);
  return progress > 2 ? 1 : 0;
}

ScreenImageFadeInAction* ScreenImageFadeInAction::Setup(std::uint32_t colour, float speed, float start) {
  rgb = colour;
  rate = speed;
  // Progress starts at the given alpha too, so the fade carries on from there: a start of 0.4 at
  // rate 1 needs 0.6 seconds to become opaque.
  progress = alpha = start;
  return this;
}

void ScreenImageFadeInAction::OnStart() { startTime = GameTime(); }

int ScreenImageFadeInAction::Update() {
  progress += StepSeconds(*this) * rate;
  alpha = std::min(progress, 1.0f);
  return progress > 1 ? 1 : 0;
}

BlinkImageAction* BlinkImageAction::Setup(const char* a, const char* b,
                                          const std::vector<std::pair<float, float>>& at) {
  pictureA = a ? a : "";
  pictureB = b ? b : "";
  points = at;
  count = 40;
  name = pictureA;
  return this;
}

int BlinkImageAction::Update() {
  // The count drops before the picture is chosen, so the first update gives 39 / 4 = 9, odd, and
  // shows pictureB. The pictures then swap every four updates, and the action ends on the 41st,
  // when the count reaches -1.
  --count;
  name = (count / 4) % 2 == 0 ? pictureA : pictureB;
  return count < 0 ? 1 : 0;
}

float BlinkImageAction::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases || name.empty()) return depth;
  float drawn = depth;
  for (const auto& [x, y] : points) {
    const float p[2] = {x, y};
    drawn = atlases->DrawWholeSprite(SpriteAction::kAtlas, name, 8, 3, 0, p, nullptr, 0, 1, 0xFFFFFF, 0);
  }
  return drawn;
}

BoxFadeAction* BoxFadeAction::Setup(const char* group, const char* picture, int drawFlags, const float point[2],
                                    const float direction[2], const float subRect[4]) {
  secondName = group ? group : "";
  SetName(picture);
  flags = drawFlags;
  // The drawn point starts equal to the origin, so a Draw before the first step already shows the
  // piece in place. The goal lies 20 times the direction away.
  from[0] = at[0] = point[0], from[1] = at[1] = point[1];
  to[0] = point[0] + 20 * direction[0], to[1] = point[1] + 20 * direction[1];
  if (subRect) std::copy(subRect, subRect + 4, rect);
  return this;
}

int BoxFadeAction::Step() {
  progress += StepSeconds(*this);
  const float c = std::min(progress, 1.0f);
  at[0] = from[0] + c * (to[0] - from[0]);
  at[1] = from[1] + c * (to[1] - from[1]);
  if (progress >= 1) {
    progress = 1;
    return 1;
  }
  return 0;
}

float BoxFadeAction::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases || name.empty()) return depth;
  return atlases->DrawSprite(secondName, name, static_cast<std::uint32_t>(flags), 3, 0, at, rect, nullptr, 0,
                             std::max(1.0f - progress, 0.0f), 0xFFFFFF, 0, false);
}

void QueueQuarterBurst(ActionManager* manager, int step, const std::string& picture, const float centre[2],
                       bool parallel) {
  struct Quarter {
    float rect[4];
    std::uint32_t anchor;
    float vector[2];
  };
  static constexpr Quarter kQuarters[4] = {
      {{0, 0, 0.5f, 0.5f}, spriteflags::kRight | spriteflags::kBottom, {-4, -4}},
      {{0.5f, 0, 1, 0.5f}, spriteflags::kLeft | spriteflags::kBottom, {4, -4}},
      {{0, 0.5f, 0.5f, 1}, spriteflags::kRight | spriteflags::kTop, {-4, 4}},
      {{0.5f, 0.5f, 1, 1}, spriteflags::kLeft | spriteflags::kTop, {4, 4}},
  };
  for (const Quarter& q : kQuarters) {
    auto* piece = new BoxFadeAction;
    piece->Setup(SpriteAction::kAtlas, picture.c_str(), static_cast<int>(q.anchor), centre, q.vector, q.rect);
    // A piece blocks its step unless this is cleared, so it has to happen before the piece is
    // queued.
    if (parallel) piece->blocking = 0;
    PushOrdered(manager, step, piece);
  }
}

StarNoticeFlashAction* StarNoticeFlashAction::Setup(float speed, float flashAlpha, std::uint32_t colour) {
  rate = speed;
  alpha = flashAlpha;
  rgb = colour;
  return this;
}

int StarNoticeFlashAction::Update() {
  progress += StepSeconds(*this) * rate;
  if (progress >= 1) {
    // The alpha stays constant throughout; running out of time only silences the notice sound and
    // ends the action.
    SoundManager::Instance()->Stop(SoundFileOf("星予告"));
    progress = 1;
    return 1;
  }
  return 0;
}

float StarNoticeFlashAction::Draw(float depth, const float*) {
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return depth;
  const float source[4] = {0, 0, 640, 480}, dest[4] = {0, 0, 640, 480};
  return atlases->DrawCroppedSprite(SpriteAction::kAtlas, "alpha.png", 0, 3, 5, source, dest, nullptr, 0, alpha, rgb,
                                    0);
}

MashLotteryAction::MashLotteryAction() {
  // The mash count is cleared on construction, not on start, so a lottery made ahead of time
  // already wipes the previous count.
  if (PartyManager* party = GameSystem::Instance()->party) party->SetCounter("PO", 0);
}

MashLotteryAction* MashLotteryAction::Setup(Character* actor, ActionManager* onManager, int ms) {
  unit = actor;
  manager = onManager;
  durationMs = ms;
  return this;
}

int MashLotteryAction::OddsOf(int ra) { return ra == 9 ? 20 : ra == 10 ? 40 : ra == 11 ? 80 : 320; }

int MashLotteryAction::Update() {
  PartyManager* party = GameSystem::Instance()->party;
  if (party && actionservices::DecidePressed()) {
    PlayNamedSound("連打音");
    party->SetCounter("PO", party->GetCounter("PO") + 1);
    RandomGenerator* random = GameSystem::Instance()->random.get();
    // The press is counted before the roll, so "PO" includes losing presses. "RA" is read again on
    // each press, so a change during the lottery alters the odds at once.
    if (random && random->Roll(OddsOf(party->GetCounter("RA"))) == 7) {
      party->SetCounter("RE", 1);
      // One flash for the first lucky press: the door answers the hit once.
      if (manager && !flashed) CreateDelayedDoorFlashNotice(manager, 0);
      flashed = true;
    }
    if (unit) {
      unit->drawOffsetX = -1;
      unit->drawOffsetY = 0;
    }
  }
  // Measured from startTime directly rather than through StepSeconds, because the whole duration
  // is needed here and not the length of one step.
  return GameTime() - startTime > static_cast<std::uint32_t>(durationMs) ? 1 : 0;
}
