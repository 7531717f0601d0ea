// The three full-screen effects above every scene, each with its state in static storage:
// the door wipe, the white flash and the white 500 ms fade. The scene manager steps them and
// holds the top scene still while the door or the fade is busy.
#pragma once

#include <cstdint>
#include <string>

class ScreenDoor {
 public:
  static void Reset();
  static void SetCaption(const char* text);  // null clears it
  static const std::string& Caption();
  // One frame step; 1 when the door is idle.
  static int Update();
  static int IsIdle();
  static int IsOpen();
  // Queues the door's panels. Until the door's opening and closing moves exist, the door
  // never leaves its idle state and nothing is queued.
  static void Draw();

  // State (public for the door actions).
  static float closure;
  static int state;
  static float panelLevel[4];
  static int panelState[4];
  static float panelOffset[4][2];
  static int blinkCountdown;
  static std::uint32_t cutInPattern;
};

class ScreenFlash {
 public:
  static void Start();
  static void Stop();
  static int Update();  // 1 when idle
  static void Draw();
  static int state;
  static float level;
  static std::uint32_t colour;
};

class ScreenFade {
 public:
  static void Start();
  static void Stop();
  static int Update();  // 1 when idle
  static void Draw();
  static int state;
  static float level;
  static std::uint32_t startTime;
  static std::uint32_t colour;
};
