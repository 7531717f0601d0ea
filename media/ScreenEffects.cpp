/*
 * Steps and draws the door wipe, the flash and the fade. Starting an effect sets a state number;
 * the Update of its class then moves a level between 0 and 1 once per call, and Draw turns that
 * level into positions or into an overlay's alpha without changing any state. All of it is static,
 * so every caller shares one door, one flash and one fade. The door has a closure for the whole
 * and a separate level for each panel, and both can move in the same Update.
 */
#include "media/ScreenEffects.h"

#include "app/RandomGenerator.h"
#include "app/actions/ActionServices.h"
#include "media/Graphics.h"
#include "media/SoundManager.h"
#include "media/TextureAtlas.h"
#include "platform/Clock.h"

namespace {

// Draw tests only whether this is empty; the text itself does not reach the drawing.
std::string g_caption;

// One untextured quad over the whole screen at depth 0, in front of everything. A fully
// transparent one would leave every pixel as it is, so it is not queued at all: drawing it
// cost a blended pass over the whole screen every frame for nothing.
void QueueOverlay(float level, std::uint32_t colour) {
  // Truncated, so a level below 1/255 queues nothing. A level of 0.5 gives 127, which replaces the
  // colour's own top byte: white becomes 0x7FFFFFFF.
  const int alpha = static_cast<int>(level * 255.0f);
  if (alpha <= 0) return;
  DrawRecord r;
  std::uint32_t argb = (static_cast<std::uint32_t>(alpha) << 24) | (colour & 0xFFFFFF);
  const float xs[4] = {0, 640, 0, 640}, ys[4] = {0, 0, 480, 480};
  for (int i = 0; i < 4; ++i) {
    r.vertices[i].x = xs[i];
    r.vertices[i].y = ys[i];
    r.vertices[i].z = 0;
    r.vertices[i].colour = argb;
  }
  Graphics::Instance()->QueueSprite(r);
}

}  // namespace

// 0 is fully open, 1 fully closed.
float ScreenDoor::closure = 0;
// 0 idle, 1 closing, 2 opening, 12 opening with the caption cleared at the end, 3 shut at once, 4
// open at once. The panels use 0 to 4 in the same way.
int ScreenDoor::state = 0;
float ScreenDoor::panelLevel[4] = {};
int ScreenDoor::panelState[4] = {};
float ScreenDoor::panelOffset[4][2] = {};
int ScreenDoor::blinkCountdown = 0;
std::uint32_t ScreenDoor::cutInPattern = 0;

void ScreenDoor::Reset() {
  OpenImmediately();
  g_caption.clear();
}

void ScreenDoor::SetCaption(const char* text) {
  if (text) {
    g_caption = text;
  } else {
    g_caption.clear();
  }
}

const std::string& ScreenDoor::Caption() { return g_caption; }

// Stricter than the result of Update, which goes by the door's state alone: a panel still moving
// gives 0 here.
int ScreenDoor::IsIdle() {
  if (state != 0) return 0;
  for (int s : panelState) {
    if (s != 0) return 0;
  }
  return 1;
}

int ScreenDoor::IsOpen() { return closure <= 0 && state <= 0 ? 1 : 0; }

// The panels and the blink come before the door's switch, because its idle case returns early and
// they must move then too. The call that finishes a door movement still returns 0; the next one
// returns 1.
int ScreenDoor::Update() {
  for (int i = 0; i < 4; ++i) {
    switch (panelState[i]) {
      case 1:
        // The door's closing curve multiplied out. From 0 it gives 0.098, then 0.194, and passes 1
        // on the twelfth step.
        panelLevel[i] = panelLevel[i] * 0.98f + 0.098f;
        if (panelLevel[i] > 1) panelLevel[i] = 1, panelState[i] = 0;
        break;
      case 2:
        panelLevel[i] = (panelLevel[i] - 0.1f) * 1.02f;
        if (panelLevel[i] < 0) panelLevel[i] = 0, panelState[i] = 0;
        break;
      case 3:
        panelLevel[i] = 1, panelState[i] = 0;
        break;
      case 4:
        panelLevel[i] = 0, panelState[i] = 0;
        break;
      default:
        break;
    }
  }
  if (blinkCountdown > 0) --blinkCountdown;
  switch (state) {
    case 0:
      return 1;
    case 1:
      closure = (closure + 0.1f) * 0.98f;
      if (closure > 1) closure = 1, state = 0;
      break;
    case 2:
    case 12:
      // From 1 the first step gives 0.918 and the twelfth falls below 0. The caption goes only
      // there, because Draw picks its style by it and would switch pictures halfway through the
      // opening.
      closure = (closure - 0.1f) * 1.02f;
      if (closure < 0) {
        closure = 0;
        if (state == 12) g_caption.clear();
        state = 0;
      }
      break;
    case 3:
    case 4:
      closure = state == 3 ? 1.0f : 0.0f;
      state = 0;
      for (int i = 0; i < 4; ++i) panelLevel[i] = 0, panelState[i] = 0;
      break;
    default:
      break;
  }
  return 0;
}

void ScreenDoor::OpenImmediately() {
  closure = 0;
  state = 0;
  for (int i = 0; i < 4; ++i) {
    panelLevel[i] = 0;
    panelState[i] = 0;
    panelOffset[i][0] = panelOffset[i][1] = 0;
  }
}

void ScreenDoor::Close() {
  if (closure < 1) PlaySoundEffect("扉閉まる");
  // Set even on a closed door, which is then busy for one Update until closure is clamped back to
  // 1.
  state = 1;
}

void ScreenDoor::Open() {
  if (closure > 0) PlaySoundEffect("扉開く");
  state = 2;
}

void ScreenDoor::OpenAndClearCaption() {
  Open();
  // Must follow Open, which sets the state to 2.
  state = 12;
}

void ScreenDoor::ClosePanel(int index) {
  for (int i = 0; i < 4; ++i) {
    // A panel already at 1 is not set moving, so it does not disturb IsIdle.
    if ((index < 0 || index == i) && panelLevel[i] < 1) panelState[i] = 1;
  }
}

void ScreenDoor::OpenPanel(int index) {
  for (int i = 0; i < 4; ++i) {
    if ((index < 0 || index == i) && panelLevel[i] > 0) panelState[i] = 2;
  }
}

void ScreenDoor::SetPanelOffset(int panel, const float offset[2]) {
  for (int i = 0; i < 4; ++i) {
    if (panel < 0 || panel == i) panelOffset[i][0] = offset[0], panelOffset[i][1] = offset[1];
  }
}

void ScreenDoor::SetCutInPattern(bool none) {
  cutInPattern = 0;
  if (none) return;
  RandomGenerator* random = actionservices::Random();
  for (int shift = 12; shift >= 0; shift -= 4) {
    // Raw 9 gives 9 % 7 + 1 = 3; without a generator each field is 7. No field is ever 0, so Draw
    // can take a pattern of 0 as no cut-ins.
    const std::uint32_t raw = random ? static_cast<std::uint32_t>(random->NextRaw()) : 6u;
    cutInPattern |= (raw % 7 + 1) << shift;
  }
}

const char* ScreenDoor::CutInPicture(std::uint32_t field) {
  static const char* const kNames[7] = {"カットイン１.png", "カットイン２.png", "カットイン３.png", "カットイン４.png",
                                        "カットイン５.png", "カットイン６.png", "カットイン７.png"};
  field &= 0xF;
  return field >= 1 && field <= 6 ? kNames[field - 1] : kNames[6];
}

void ScreenDoor::Draw() {
  // While blinking, only counts divisible by 3 are drawn: 6 shows, 5 and 4 hide, 3 shows, 2 and 1
  // hide.
  if (blinkCountdown >= 1 && blinkCountdown % 3 != 0) return;
  TextureAtlas* atlases = actionservices::Atlases();
  if (!atlases) return;
  const char* atlas = "qarn.utx";
  const float c = closure;
  if (!g_caption.empty()) {
    // Scale 0.5 when open, 2 when closed. This style replaces both the panels and the cut-ins.
    const float s = (0.25f + 0.75f * c) * 2.0f;
    const float scale[2] = {s, s};
    const struct {
      float rect[4];
      std::uint32_t flags;
      float point[2];
    } quarters[4] = {{{0, 0, 0.5f, 0.5f}, 5, {0, 0}},
                     {{0, 0.5f, 0.5f, 1}, 9, {0, 480}},
                     {{0.5f, 0, 1, 0.5f}, 6, {640, 0}},
                     {{0.5f, 0.5f, 1, 1}, 10, {640, 480}}};
    for (const auto& q : quarters) {
      atlases->DrawSprite(atlas, "背景５.png", q.flags, 0, 0, q.point, q.rect, scale, 0, 1, 0xFFFFFF, 0, false);
    }
    return;
  }
  // The top left panel goes from (-240, -190) open to (0, 0) closed, and its own level of 1 pushes
  // it outwards by (-80, -50). Panel numbers run down the left side first, so they differ from the
  // table's order.
  const struct {
    const char* picture;
    int panel;
    float x0, xc, xl;  // x = x0 + xc c + xl L
    float y0, yc, yl;
  } panels[4] = {{"左上.png", 0, -240, 240, -80, -190, 190, -50},
                 {"右上.png", 2, 560, -240, 80, -190, 190, -50},
                 {"左下.png", 1, -240, 240, -80, 430, -190, 50},
                 {"右下.png", 3, 560, -240, 80, 430, -190, 50}};
  for (const auto& p : panels) {
    const float level = panelLevel[p.panel];
    const float point[2] = {p.x0 + p.xc * c + p.xl * level + panelOffset[p.panel][0],
                            p.y0 + p.yc * c + p.yl * level + panelOffset[p.panel][1]};
    atlases->DrawWholeSpriteAtDepth(atlas, p.picture, 5, 0.1f, point, nullptr, 0, 1, 0xFFFFFFFF, 0);
  }
  if (cutInPattern == 0) return;
  // Start and end of each cut-in, which slides in from outside the screen as the door closes: at
  // closure 0.5 the first is at (600, 30). The first takes the lowest four bits of the pattern.
  const float route[4][4] = {{720, -60, 480, 120}, {-80, -60, 160, 120}, {-80, 540, 160, 360}, {720, 540, 480, 360}};
  for (int i = 0; i < 4; ++i) {
    const float point[2] = {route[i][0] + (route[i][2] - route[i][0]) * c,
                            route[i][1] + (route[i][3] - route[i][1]) * c};
    atlases->DrawWholeSprite(atlas, CutInPicture(cutInPattern >> (4 * i)), 0, 0, 0, point, nullptr, 0, 1, 0xFFFFFF, 0);
  }
}

int ScreenFlash::state = 0;
float ScreenFlash::level = 0;
std::uint32_t ScreenFlash::colour = 0xFFFFFFFFu;

void ScreenFlash::Start() { state = 1; }
void ScreenFlash::Stop() { state = 0; }

// Climbs from whatever level is there, turns round by itself at 1 and falls back to 0, about ten
// steps each way.
int ScreenFlash::Update() {
  if (state == 1) {
    level += 0.1f;
    if (level > 1) level = 1, state = 2;
  } else if (state == 2) {
    level -= 0.1f;
    if (level < 0) level = 0, state = 0;
  }
  return state == 0 ? 1 : 0;
}

void ScreenFlash::Draw() { QueueOverlay(level, colour); }

int ScreenFade::state = 0;
float ScreenFade::level = 0;
std::uint32_t ScreenFade::startTime = 0;
std::uint32_t ScreenFade::colour = 0xFFFFFFFFu;

void ScreenFade::Start() {
  state = 2;
  // Set here so that a Draw before the first Update already shows the full overlay.
  level = 1;
  startTime = platform::TimeGetTime();
}

void ScreenFade::Stop() { state = 0; }

int ScreenFade::Update() {
  if (state == 2) {
    // The unsigned subtraction stays right when the millisecond clock wraps. At 250 ms the level
    // is 0.5; at exactly 500 it is 0, and the fade goes idle at the first Update after that.
    std::int32_t elapsed = static_cast<std::int32_t>(platform::TimeGetTime() - startTime);
    level = (500 - elapsed) * 0.002f;
    if (level < 0) level = 0, state = 0;
  }
  return state == 0 ? 1 : 0;
}

void ScreenFade::Draw() { QueueOverlay(level, colour); }
