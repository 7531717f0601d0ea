/*
 * Puts a window under the control of a timed action, which owns it, draws it and decides when to
 * finish. The page actions pass on the window's own Update result, so a non-zero code ends them.
 * The timed information box does not run its window at all: it draws it and watches the clock,
 * while its waiting form goes back to the window's result.
 */
#include "ui/WindowActions.h"

#include "app/FrameClock.h"
#include "ui/Window.h"
#include "ui/windows/EventMessageWindows.h"
#include "ui/windows/MenuWindows.h"

namespace {

constexpr float kWindowDepth = 0.1f;
constexpr std::uint32_t kInfoMilliseconds = 1500;

template <class W>
std::unique_ptr<Window> OpenPages(std::vector<std::string>& pages) {
  auto window = std::make_unique<W>();
  window->Open(kEventMessageLayout, 0);
  // Begin comes after Open and gets the address of the caller's list, so the list must stay alive
  // for the call.
  window->Begin(reinterpret_cast<std::intptr_t>(&pages));
  return window;
}

}  // namespace

RunWindowAction::RunWindowAction() = default;
RunWindowAction::~RunWindowAction() = default;

void RunWindowAction::Open(std::vector<std::string>& pages) { window_ = OpenPages<EventMessageWindow>(pages); }

void ScriptMessageAction::Open(std::vector<std::string>& pages) { window_ = OpenPages<PlainEventMessageWindow>(pages); }

void ScriptMessageFrameAction::Open(std::vector<std::string>& pages) { window_ = OpenPages<MessageFrameWindow>(pages); }

void ScriptMessageFrameAction::SetText(const std::string& text, std::uint32_t textColour) {
  // The cast gives null before Open and for a window of another class set through SetWindow; the
  // text is then dropped.
  auto* frame = dynamic_cast<EventPagesWindow*>(window_.get());
  if (frame && frame->inner) frame->inner->SetText(text, textColour);
}

void RunWindowAction::SetWindow(std::unique_ptr<Window> window) { window_ = std::move(window); }

int RunWindowAction::Update() { return window_ ? window_->Update() : 1; }

float RunWindowAction::Draw(float depth, const float*) {
  if (window_) window_->Draw(kWindowDepth, nullptr);
  return depth;
}

InfoWindowAction::InfoWindowAction(std::string text) : text_(std::move(text)) { target = &text_; }

InfoWindowAction::~InfoWindowAction() = default;

void InfoWindowAction::Prepare() {
  auto window = std::make_unique<SmallInfoWindow>();
  const std::string& text = *static_cast<const std::string*>(target);
  window->Open(SmallInfoWindow::kLayout, reinterpret_cast<std::intptr_t>(&text));
  window->AddTextElement(text, 0, 0, 0xFFFFFFFFu, 5);
  // The text was added after Open, so the elements are arranged again to take it in.
  window->Rearrange();
  window_ = std::move(window);
}

void InfoWindowAction::OnStart() {
  if (!window_ && target) Prepare();
}

// Started at 10000, the box still shows at 11500 and finishes at 11501.
int InfoWindowAction::Update() { return GameTime() - startTime > kInfoMilliseconds ? 1 : 0; }

float InfoWindowAction::Draw(float depth, const float* offset) {
  if (!window_) return depth;
  const float at[2] = {position[0], position[1]};
  window_->Draw(depth, offset ? offset : at);
  return depth;
}

int InfoWindowWaitAction::Update() { return window_ ? window_->Update() : 1; }

float InfoWindowWaitAction::Draw(float depth, const float* offset) {
  // A null offset goes on as null; the action's own position is not used here.
  if (window_) window_->Draw(depth, offset);
  return depth;
}

int SetWindowVisibleAction::Update() {
  if (auto* window = static_cast<Window*>(target)) window->visible = static_cast<int>(params[0]);
  return 1;
}

int RefreshWindowAction::Update() {
  if (auto* window = static_cast<Window*>(owner)) window->Refresh(0);
  return 1;
}
