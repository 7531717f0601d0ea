#include "ui/WindowStack.h"

#include <functional>
#include <map>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "platform/Debug.h"
#include "ui/Window.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/EventMessageWindows.h"
#include "ui/windows/EventScriptListWindow.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/NoticeWindows.h"
#include "ui/windows/SettingsWindows.h"
#include "ui/windows/StatusWindows.h"

namespace {

// How a name is opened: made, opened and put on top by the opener itself, since the
// classes differ in their parameter, in whether they are begun and in what follows.
using Opener = std::function<void(WindowStack& stack, const std::string& name, std::intptr_t parameter)>;

// Opened under its name with no parameter, begun with the stack, put on top.
template <class W>
void OpenBegun(WindowStack& stack, const std::string& name, std::intptr_t) {
  auto window = std::make_unique<W>();
  window->Open(name, 0);
  window->Begin(stack.AsArgument());
  stack.Push(std::move(window));
}

// The stack's single knowledge of the window classes it opens by name.
const std::map<std::string, Opener>& Openers() {
  static const std::map<std::string, Opener> kOpeners = {
      {"メインコマンドウインドウ",
       [](WindowStack& stack, const std::string& name, std::intptr_t) {
         auto window = std::make_unique<MainCommandWindow>();
         window->Open(name, stack.AsArgument());
         stack.Push(std::move(window));
         PlaySoundEffect("決定");
       }},
      {SaveWindow::kName,
       [](WindowStack& stack, const std::string&, std::intptr_t) {
         const std::string questionText = SaveWindow::kQuestion;
         auto window = std::make_unique<SaveWindow>();
         window->Open(ConfirmWindow::kLayout, reinterpret_cast<std::intptr_t>(&questionText));
         stack.Push(std::move(window));
       }},
      {kEventMessageLayout,
       [](WindowStack& stack, const std::string& name, std::intptr_t pages) {
         // The parameter points at the list of pages, which the window takes over.
         auto window = std::make_unique<PlainEventMessageWindow>();
         window->Open(name, 0);
         window->Begin(pages);
         stack.Push(std::move(window));
       }},
      {StatusWindow::kLayout,
       [](WindowStack& stack, const std::string&, std::intptr_t) {
         // One member goes straight to the page; otherwise the party list picks whose.
         PartyManager* party = GameSystem::Instance()->party;
         if (party && party->party.size() == 1) {
           party->currentMember = party->party.front();
           auto page = std::make_unique<StatusWindow>();
           page->Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party->party));
           page->Begin(stack.AsArgument());
           stack.Push(std::move(page));
           return;
         }
         OpenBegun<StatusMemberSelectWindow>(stack, StatusMemberSelectWindow::kLayout, 0);
       }},
      {MaskDataWindow::kLayout, OpenBegun<MaskDataWindow>},
      // The development list of event scripts: begun, it lists the files of "event/".
      {EventScriptListWindow::kLayout, OpenBegun<EventScriptListWindow>},
      {SettingsWindow::kLayout,
       [](WindowStack& stack, const std::string& name, std::intptr_t) {
         auto window = std::make_unique<SettingsWindow>();
         window->Open(name, 0);
         stack.Push(std::move(window));
       }},
      {KeyConfigWindow::kName,
       [](WindowStack& stack, const std::string&, std::intptr_t) {
         auto window = std::make_unique<KeyConfigWindow>();
         window->Open(SettingsWindow::kLayout, 0);
         stack.Push(std::move(window));
       }},
      {TextSpeedWindow::kLayout,
       [](WindowStack& stack, const std::string& name, std::intptr_t) {
         auto window = std::make_unique<TextSpeedWindow>();
         window->Open(name, 0);
         stack.Push(std::move(window));
       }},
      {"商店品種ウインドウ ",
       [](WindowStack& stack, const std::string& name, std::intptr_t owner) {
         // The shop's kind list: its layout's entries (the node name has no trailing blank).
         auto window = std::make_unique<LayoutMenuWindow>();
         window->Open(name, 0);
         window->Begin(owner);
         stack.Push(std::move(window));
       }},
      // The item, skill and forget-skill menus and the battle command setup: begun with the
      // stack, on which they push their notices and follow-ups.
      {PartySelectWindow::kLayout, OpenBegun<PartySelectWindow>},
      {SkillSelectWindow::kLayout, OpenBegun<SkillSelectWindow>},
      {ForgetSkillWindow::kLayoutForget, OpenBegun<ForgetSkillWindow>},
      {BattleCommandWindow::kLayout, OpenBegun<BattleCommandWindow>},
      {BattleCommandSelectWindow::kLayout, OpenBegun<BattleCommandSelectWindow>},
      {BlackoutWindow::kLayout,
       [](WindowStack& stack, const std::string& name, std::intptr_t) {
         auto window = std::make_unique<BlackoutWindow>();
         window->Open(name, 0);
         window->Begin(stack.AsArgument());
         stack.Push(std::move(window));
       }},
  };
  return kOpeners;
}

// Filled by the higher layers at start-up.
std::map<std::string, WindowStack::Maker>& Makers() {
  static std::map<std::string, WindowStack::Maker> makers;
  return makers;
}

}  // namespace

void WindowStack::RegisterMaker(const std::string& name, Maker maker) {
  if (maker)
    Makers()[name] = std::move(maker);
  else
    Makers().erase(name);
}

bool WindowStack::HasMaker(const std::string& name) { return Makers().count(name) != 0; }

WindowStack::WindowStack() = default;
WindowStack::~WindowStack() { Clear(); }

void WindowStack::Open(const std::string& name, std::intptr_t parameter) {
  auto made = Makers().find(name);
  if (made != Makers().end()) {
    std::unique_ptr<Window> window = made->second();
    if (!window) return;
    window->Open(name, 0);
    window->Begin(AsArgument());
    Push(std::move(window));
    return;
  }
  auto it = Openers().find(name);
  if (it == Openers().end()) {
    platform::DebugPrintf("window stack: no window class for \"%s\"\n", name.c_str());
    return;
  }
  it->second(*this, name, parameter);
}

Window* WindowStack::Push(std::unique_ptr<Window> window) {
  Window* w = window.get();
  if (window) windows_.push_front(std::move(window));
  return w;
}

void WindowStack::DeleteTop() {
  if (windows_.empty()) return;
  // Out of the stack before it goes, so that its destructor sees the stack without it.
  std::unique_ptr<Window> top = std::move(windows_.front());
  windows_.pop_front();
}

void WindowStack::Clear() {
  while (!windows_.empty()) DeleteTop();
}

int WindowStack::Update() {
  if (windows_.empty()) return 0;
  Window* top = windows_.front().get();
  const int code = top->Update();
  switch (code) {
    case kNotify:
      top->OnClose(*this);
      return 0;
    case kNotifyClose:
      // Whatever is on top after OnClose goes: a window that opens a follow-up returns 4.
      top->OnClose(*this);
      DeleteTop();
      return 0;
    case kNotifyCloseThree:
      top->OnClose(*this);
      // Never more than the stack holds.
      for (int i = 0; i < 3 && !windows_.empty(); ++i) DeleteTop();
      if (!windows_.empty()) windows_.front()->OnResume(*this);
      return 0;
    case kCloseNotify: {
      std::unique_ptr<Window> removed = std::move(windows_.front());
      windows_.pop_front();
      removed->OnClose(*this);
      return 0;
    }
    case kClose:
      DeleteTop();
      return 0;
    case kCloseAll:
      Clear();
      return 0;
    case kDebugScript:
      // The chosen script's window closes: left open it would stay over the scene the
      // script starts, and every decide in it would run the script again.
      top->OnClose(*this);
      DeleteTop();
      return code;
    case kEventScript:
    case kQuit:
      return code;
    case kNotifyCloseField:
    case kCircle:
      top->OnClose(*this);
      DeleteTop();
      return code;
    default:
      return 0;
  }
}

void WindowStack::Draw(float depth) {
  // Bottom to top; a window is hidden when one above it hides those below.
  const std::size_t n = windows_.size();
  float d = depth;
  for (std::size_t k = n; k-- > 0;) {
    bool hidden = false;
    for (std::size_t above = 0; above < k; ++above) hidden = hidden || windows_[above]->hideBelow != 0;
    if (!hidden) windows_[k]->Draw(d, nullptr);
    d *= 0.99f;
  }
}

int WindowStack::RefreshAll(int count) {
  if (count == 1) {
    for (std::size_t k = windows_.size(); k-- > 0;) windows_[k]->Refresh(AsArgument());
  }
  return count - 1;
}
