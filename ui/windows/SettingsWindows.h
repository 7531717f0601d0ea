// The settings menu and the key configuration it opens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/CursorListWindow.h"

class PassiveMessageWindow;

// A menu whose entries open the window their "次" names; the menu stays below it.
class SettingsWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "設定ウインドウ";
  void Begin(std::intptr_t) override {}
  // Nothing opens when no entry is under the cursor (a layout without entries).
  void OnClose(WindowStack& stack) override;
};

// Binds new decide and cancel buttons: the first pressed button picks the device (a pad
// button wins over a key pressed in the same step), the second distinct button of that
// device completes the pair; only that device's bindings change.
class KeyConfigWindow : public Window {
 public:
  static constexpr const char* kName = "キーコンフィグウインドウ";
  static constexpr const char* kAskDecide = "決定ボタンを決めます。\\n決定ボタンに割り振るボタンを押してください。";
  static constexpr const char* kAskCancel =
      "キャンセルボタンを決めます。\\nキャンセルボタンに割り振るボタンを押してください。";
  static constexpr const char* kDone = "キーコンフィグが完了しました。";
  enum Mode { kNothingChosen = 0, kPad = 1, kKeyboard = 2 };

  KeyConfigWindow();
  ~KeyConfigWindow() override;
  void OnOpen(std::intptr_t) override;
  int HandleInput() override;
  int Update() override { return HandleInput(); }
  // Draws nothing of itself, only the instruction.
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack& stack) override;

  int mode = kNothingChosen;
  std::vector<int> chosen;
  std::unique_ptr<PassiveMessageWindow> message;

 private:
  void ShowMessage(const char* text);
};
