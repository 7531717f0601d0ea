#include "ui/windows/EventMessageWindows.h"

#include "media/SoundManager.h"
#include "platform/Text.h"
#include "ui/WindowStack.h"

void EventPagesWindow::Begin(std::intptr_t argument) {
  inner = MakeInner();
  inner->cancelCode = WindowStack::kClose;
  inner->Begin(reinterpret_cast<std::intptr_t>(this));
  if (auto* given = reinterpret_cast<std::vector<std::string>*>(argument)) {
    for (std::string& page : *given) pages.push_back(std::move(page));
    given->clear();
  }
  // Without a page the inner window shows an empty text, which ends on the first key.
  if (pages.empty()) {
    inner->Open(kMessageWindowLayout, 0);
    return;
  }
  ShowNextPage();
}

void EventPagesWindow::ShowMessage(const std::string& page) {
  if (inner) inner->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&page));
}

void EventPagesWindow::ShowNextPage() {
  const std::string page = std::move(pages.front());
  pages.pop_front();
  ShowMessage(page);
}

int EventPagesWindow::Draw(float depth, const float* offset) {
  if (inner) inner->Draw(depth, offset);
  return hideBelow;
}

int PlainEventMessageWindow::HandleInput() {
  if (!inner || inner->Update() == 0 || !IsAnyKeyPressed()) return 0;
  if (pages.empty()) return WindowStack::kCloseAll;
  ShowNextPage();
  return 0;
}

int EventMessageWindow::HandleInput() {
  if (!inner || inner->Update() == 0) return 0;
  // Only a page that begins with the mark is a sound page: a text that mentions the mark
  // elsewhere is shown as it is.
  while (!pages.empty() && platform::StartsWithText(pages.front(), kSoundPageMark)) {
    PlaySoundEffect(pages.front().substr(sizeof(kSoundPageMark) - 1));
    pages.pop_front();
  }
  if (pages.empty()) return WindowStack::kCloseAll;
  ShowNextPage();
  return 0;
}

int MessageFrameWindow::HandleInput() { return inner ? inner->Update() : 0; }
