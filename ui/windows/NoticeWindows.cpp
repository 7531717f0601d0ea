/*
 * Turns key presses, a frame counter or a list choice into the codes that the window stack acts
 * on. HandleInput returns 0 to keep waiting. The fades take their opacity from a counter raised
 * once per call, so their length depends on the number of calls and not on a clock. The questions
 * pair an answer list with a passive message window, which HandleInput advances and Draw paints
 * after the list. The save window adds phases, so that one window asks, writes and reports.
 */
#include "ui/windows/NoticeWindows.h"

#include <cmath>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SaveFile.h"
#include "media/SoundManager.h"
#include "platform/Debug.h"
#include "ui/WindowStack.h"

int KeyCloseWindow::HandleInput() { return IsAnyKeyPressed() ? cancelCode : 0; }

int CloseAllWindow::HandleInput() { return WindowStack::kCloseAll; }

int AnyKeyCloseAllWindow::HandleInput() { return IsAnyKeyPressed() ? WindowStack::kCloseAll : 0; }

int DialogueEndWindow::HandleInput() { return IsAnyKeyPressed() ? WindowStack::kCloseAll : 0; }

ImmediateWindow::ImmediateWindow() { visible = 0; }

// ---- the fades ----

namespace {

// The factor is pi / 180. The result is 0 at 0 degrees, 1 at 90 and about 0 again at 180, which
// gives the fades their rise and fall.
float SineOfDegrees(int degrees) { return static_cast<float>(std::sin(degrees * 0.017453292)); }

void RefreshEveryWindow() {
  if (WindowStack* stack = GameSystem::Instance()->windowStack.get()) stack->RefreshAll(1);
}

}  // namespace

BlackoutWindow::BlackoutWindow() {
  width = 640;
  height = 480;
  const int screen[4] = {0, 0, 640, 480};
  SetFrameRect(screen);
  innerRect[0] = innerRect[1] = 0;
  innerRect[2] = 640;
  innerRect[3] = 480;
  alpha = 0;
}

void BlackoutWindow::Begin(std::intptr_t) {
  // Restarts the fade from its first frame, whatever an earlier run left in the counter.
  counter = 0;
  alpha = 0;
}

int BlackoutWindow::HandleInput() {
  ++counter;
  alpha = SineOfDegrees(counter);
  // The sine is 1 here, so the rebuild happens when the fade is at its strongest.
  if (counter == kBlackFrame) RefreshEveryWindow();
  // The counter is raised before this test: call 180 still returns 0 and call 181 closes.
  return counter <= 180 ? 0 : WindowStack::kClose;
}

int HotelBlackoutWindow::HandleInput() {
  ++counter;
  alpha = SineOfDegrees(counter);
  // The event code is returned on one call only, as the next call already counts 91 and carries on
  // with the second half of the fade.
  if (counter == kBlackFrame) {
    RefreshEveryWindow();
    return WindowStack::kEventScript;
  }
  if (counter == kBlackFrame + 1) PlaySoundEffect("ホテル宿泊");
  return counter <= limit ? 0 : WindowStack::kClose;
}

// ---- the questions ----

void ConfirmWindow::OnOpen(std::intptr_t parameter) {
  question = std::make_unique<PassiveMessageWindow>();
  question->Open(kMessageWindowLayout, parameter);
}

int ConfirmWindow::HandleInput() {
  if (question) question->Update();
  return CursorListWindow::HandleInput();
}

int ConfirmWindow::Draw(float depth, const float* offset) {
  Window::Draw(depth, offset);
  if (question) question->Draw(depth, offset);
  return hideBelow;
}

DiscardConfirmWindow::DiscardConfirmWindow() { cancelCode = WindowStack::kCloseAll; }
ForgetSkillConfirmWindow::ForgetSkillConfirmWindow() { cancelCode = WindowStack::kCloseAll; }
TextSpeedWindow::TextSpeedWindow() { cancelCode = WindowStack::kCloseAll; }

void TextSpeedWindow::OnLoaded(std::intptr_t) {
  PartyManager* party = GameSystem::Instance()->party;
  if (!party) return;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const WindowElement& element = *elements[i];
    // Looking a counter up by [] creates it empty when it is unset. When no entry matches, the
    // cursor stays where it was.
    const std::string& counter = party->counters[element.name];
    if (element.ownedText && *element.ownedText == counter) {
      cursor = static_cast<int>(i);
      return;
    }
  }
}

void TextSpeedWindow::OnClose(WindowStack& stack) {
  PartyManager* party = GameSystem::Instance()->party;
  const WindowElement* selected = GetSelectedElement();
  if (!party || !selected) return;
  party->counters[selected->name] = selected->ownedText ? *selected->ownedText : std::string();
  const std::string text = selected->outputKey;
  auto notice = std::make_unique<NoticeWindow>();
  notice->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  stack.Push(std::move(notice));
}

SaveWindow::SaveWindow() { decideCode = WindowStack::kNotifyClose; }

int SaveWindow::HandleInput() {
  // The list is asked directly further down, past ConfirmWindow::HandleInput, so the question has
  // to be advanced here. Calling the ConfirmWindow version as well would advance it twice per
  // frame.
  if (question) question->Update();
  GameSystem* game = GameSystem::Instance();
  const InputFrame& input = game->input.frame;
  switch (phase) {
    case kAsking: {
      const int answer = CursorListWindow::HandleInput();
      // Only decide on element 0 goes on to save. Other answers leave unchanged: 0 while waiting,
      // the cancel code, or the decide code on another entry.
      if (answer != decideCode || cursor != 0) return answer;
      if (game->party && !game->party->party.empty()) {
        // FindString: a diagnostic must not add the key to the saved record. An absent value
        // reads as 0 wherever the game uses it.
        const std::string* bonus = game->party->party.front()->FindString(attr::kBonusExp);
        platform::DebugPrintf("save: leader BEXP %s\n", bonus && !bonus->empty() ? bonus->c_str() : "0");
      }
      // The file first: the window says it saved only when it did.
      if (game->SaveGame(save_file::kFileName)) {
        PlaySoundEffect("セーブ");
        if (question) question->SetText(kSaved, 0xFFFFFFFFu);
        phase = kSavedOnce;
      } else {
        PlaySoundEffect("不可");
        if (question) question->SetText(kNotSaved, 0xFFFFFFFFu);
        phase = kFailed;
      }
      return 0;
    }
    case kSavedOnce:
      if (input.buttons[0]) {
        // The order matters: halve, write, restore. The file receives the reduced value while the
        // party in memory gets its own back.
        if (game->party) game->party->HalveBonusExp();
        game->SaveGame(save_file::kFileName);
        if (game->party) game->party->RestoreBonusExp();
        return WindowStack::kClose;
      }
      // Decide is tested first, so pressing both buttons together closes the window and does not
      // quit.
      return input.buttons[1] ? WindowStack::kQuit : 0;
    default:
      // Nothing was saved: the game must not end here.
      return input.buttons[0] || input.buttons[1] ? WindowStack::kClose : 0;
  }
}
