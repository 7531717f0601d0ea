/*
 * Opens the entries of the settings menu and captures a new pair of decide and cancel buttons.
 * OnOpen shows the first prompt, HandleInput collects the buttons in chosen over several calls,
 * and OnClose copies them to the bindings of the device held in mode. The order in chosen carries
 * the meaning: the first is decide, the second cancel.
 */
#include "ui/windows/SettingsWindows.h"

#include <string>

#include "data/GameSystem.h"
#include "media/InputState.h"
#include "media/SoundManager.h"
#include "ui/MessageWindow.h"
#include "ui/WindowStack.h"

void SettingsWindow::OnClose(WindowStack& stack) {
  if (const WindowElement* selected = GetSelectedElement()) stack.Open(selected->next, 0);
}

KeyConfigWindow::KeyConfigWindow() = default;
KeyConfigWindow::~KeyConfigWindow() = default;

void KeyConfigWindow::ShowMessage(const char* text) {
  // Open is given the address of a std::string, not of a char array, hence this local.
  const std::string shown = text;
  message = std::make_unique<PassiveMessageWindow>();
  message->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&shown));
}

void KeyConfigWindow::OnOpen(std::intptr_t) {
  visible = 0;
  ShowMessage(kAskDecide);
}

namespace {

// The lowest button of the device pressed exactly once this step, or -1.
template <std::size_t N>
int FirstPressed(const KeyEntry (&entries)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (entries[i].pressCount == 1) return static_cast<int>(i);
  return -1;
}

}  // namespace

int KeyConfigWindow::HandleInput() {
  if (message) message->Update();
  const InputState& input = GameSystem::Instance()->input;
  if (chosen.empty()) {
    int button = FirstPressed(input.buttons);
    int found = kPad;
    if (button < 0) {
      button = FirstPressed(input.keys);
      found = kKeyboard;
    }
    if (button >= 0) {
      PlaySoundEffect("決定");
      mode = found;
      chosen.push_back(button);
      ShowMessage(kAskCancel);
    }
    return 0;
  }
  if (chosen.size() == 1) {
    const int button = mode == kPad ? FirstPressed(input.buttons) : FirstPressed(input.keys);
    // The decide button cannot serve as cancel too: after 4, another 4 is ignored and 7 completes
    // the pair as 4, 7.
    if (button >= 0 && button != chosen.front()) {
      chosen.push_back(button);
      PlaySoundEffect("決定");
    }
    return 0;
  }
  // Reached on the call after the second button was stored, since storing it returns 0.
  return WindowStack::kNotify;
}

int KeyConfigWindow::Draw(float depth, const float* offset) {
  Window::Draw(depth, offset);
  if (message) message->Draw(depth, offset);
  return hideBelow;
}

void KeyConfigWindow::OnClose(WindowStack& stack) {
  InputState& input = GameSystem::Instance()->input;
  std::vector<int>* target = mode == kPad ? &input.controllerBindings : &input.keyboardBindings;
  // Replaces the device's whole list, and leaves it alone unless both buttons were chosen.
  if (chosen.size() >= 2) target->assign(chosen.begin(), chosen.end());
  const std::string text = kDone;
  auto notice = std::make_unique<NoticeWindow>();
  notice->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  stack.Push(std::move(notice));
}
