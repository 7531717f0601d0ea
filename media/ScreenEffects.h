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
  static void OpenImmediately();
  // Close plays "扉閉まる" unless the door is already closed; Open plays "扉開く" unless it is
  // already open. Both only set the state.
  static void Close();
  static void Open();
  static void OpenAndClearCaption();
  // Panel 0..3, or every panel for a negative index.
  static void ClosePanel(int index);
  static void OpenPanel(int index);
  static void SetPanelOffset(int panel, const float offset[2]);
  // none: no cut-ins; otherwise four draws 1..7, the first in bits 12-15.
  static void SetCutInPattern(bool none);
  // The cut-in picture of a pattern field: 1..6 name their own, 7 and 0 picture 7.
  static const char* CutInPicture(std::uint32_t field);
  // Queues the door: its four panels with the cut-ins, or the caption style.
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
