// The small windows that finish an operation on the window stack: windows that close on a
// key or at once, the fade to black and back, the yes/no questions (the save window among
// them) and the invisible window that runs an operation when it reaches the top. The
// notices themselves are message windows (ui/MessageWindow.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CursorListWindow.h"
#include "ui/MessageWindow.h"

// Any key gives the cancel code (-1: this window alone closes).
class KeyCloseWindow : public Window {
 public:
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Closes every window on its first frame; pushed without being opened.
class CloseAllWindow : public Window {
 public:
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Closes every window on a key.
class AnyKeyCloseAllWindow : public Window {
 public:
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The end of a dialogue: a key closes every window.
class DialogueEndWindow : public CursorListWindow {
 public:
  int HandleInput() override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Holds a place on the stack: draws nothing and never answers.
class PlaceholderWindow : public CursorListWindow {
 public:
  int HandleInput() override { return 0; }
  int Draw(float, const float*) override { return hideBelow; }
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Never drawn; answers 1 on its first frame, so the stack runs its OnClose, the operation.
class ImmediateWindow : public Window {
 public:
  ImmediateWindow();
  int HandleInput() override { return 1; }
  void Begin(std::intptr_t) override {}
};

// The screen fades to black and back over 181 frames: alpha sin(frame degrees); at the
// black frame 90 every window rebuilds; after frame 180 the window closes itself (-1).
class BlackoutWindow : public Window {
 public:
  static constexpr const char* kLayout = "ブラックアウトウインドウ";
  static constexpr int kBlackFrame = 90;
  BlackoutWindow();
  int HandleInput() override;
  void Begin(std::intptr_t) override;
  void OnClose(WindowStack&) override {}

  int counter = 0;
};

// The hotel's night: the same fade, which hands 667 to the field at the black frame (the
// pending event starts) and plays "ホテル宿泊" on the frame after.
class HotelBlackoutWindow : public BlackoutWindow {
 public:
  HotelBlackoutWindow() = default;
  int HandleInput() override;

  int limit = 180;
};

// A yes/no question: the answers are the layout's elements (element 0 is yes); opened with a
// pointer to the question text (or 0), shown by a passive message window drawn with it.
class ConfirmWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "確認ウインドウ";
  void OnOpen(std::intptr_t parameter) override;
  // The question reveals one more piece; then the list's answer.
  int HandleInput() override;
  // Itself unless invisible, then the question.
  int Draw(float depth, const float* offset) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}

  std::unique_ptr<PassiveMessageWindow> question;
};

// The main menu's save. Yes saves, then says so and waits: decide writes the file once more
// with the bonus experience halved and closes the window, cancel ends the game. When nothing
// could be written it says that instead, and decide or cancel closes the window alone.
class SaveWindow : public ConfirmWindow {
 public:
  static constexpr const char* kName = "セーブ";
  static constexpr const char* kQuestion = "ここまでのお話をセーブします。\\nよろしいですか？";
  static constexpr const char* kSaved =
      "セーブしました。\\n必ずこのままウインドウを閉じてください。\\n（リセットすると危険です！！）";
  static constexpr const char* kNotSaved = "セーブできませんでした。";
  enum Phase { kAsking = 0, kSavedOnce = 1, kFailed = 2 };

  SaveWindow();
  int HandleInput() override;

  int phase = kAsking;
};

// The confirmations of the item and skill menus and the text-speed choice: cancel closes
// every window. Their answers are carried out in ItemOperations.cpp and SkillWindows.cpp.
class DiscardConfirmWindow : public ConfirmWindow {
 public:
  DiscardConfirmWindow();
  // Yes discards the selected item; no closes every window.
  void OnClose(WindowStack& stack) override;
};
class ForgetSkillConfirmWindow : public ConfirmWindow {
 public:
  ForgetSkillConfirmWindow();
  // Yes forgets the selected skill; no closes every window.
  void OnClose(WindowStack& stack) override;
};
class TextSpeedWindow : public ConfirmWindow {
 public:
  static constexpr const char* kLayout = "文字表示速度ウインドウ";
  TextSpeedWindow();
  // The cursor goes to the first entry whose text equals the counter its name names.
  void OnLoaded(std::intptr_t) override;
  // Writes the entry's text to its counter and says the entry's 出力 as a notice.
  void OnClose(WindowStack& stack) override;
};
