#include "media/ScreenEffects.h"

#include "media/Graphics.h"
#include "platform/Clock.h"

namespace {

std::string g_caption;

// One untextured quad over the whole screen at depth 0, in front of everything. A fully
// transparent one would leave every pixel as it is, so it is not queued at all: drawing it
// cost a blended pass over the whole screen every frame for nothing.
void QueueOverlay(float level, std::uint32_t colour) {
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

float ScreenDoor::closure = 0;
int ScreenDoor::state = 0;
float ScreenDoor::panelLevel[4] = {};
int ScreenDoor::panelState[4] = {};
float ScreenDoor::panelOffset[4][2] = {};
int ScreenDoor::blinkCountdown = 0;
std::uint32_t ScreenDoor::cutInPattern = 0;

void ScreenDoor::Reset() {
  closure = 0;
  state = 0;
  for (int i = 0; i < 4; ++i) {
    panelLevel[i] = 0;
    panelState[i] = 0;
    panelOffset[i][0] = panelOffset[i][1] = 0;
  }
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

int ScreenDoor::IsIdle() {
  if (state != 0) return 0;
  for (int s : panelState) {
    if (s != 0) return 0;
  }
  return 1;
}

int ScreenDoor::IsOpen() { return closure <= 0 && state <= 0 ? 1 : 0; }

int ScreenDoor::Update() {
  for (int i = 0; i < 4; ++i) {
    switch (panelState[i]) {
      case 1:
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

void ScreenDoor::Draw() {}

int ScreenFlash::state = 0;
float ScreenFlash::level = 0;
std::uint32_t ScreenFlash::colour = 0xFFFFFFFFu;

void ScreenFlash::Start() { state = 1; }
void ScreenFlash::Stop() { state = 0; }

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
  level = 1;
  startTime = platform::TimeGetTime();
}

void ScreenFade::Stop() { state = 0; }

int ScreenFade::Update() {
  if (state == 2) {
    std::int32_t elapsed = static_cast<std::int32_t>(platform::TimeGetTime() - startTime);
    level = (500 - elapsed) * 0.002f;
    if (level < 0) level = 0, state = 0;
  }
  return state == 0 ? 1 : 0;
}

void ScreenFade::Draw() { QueueOverlay(level, colour); }
