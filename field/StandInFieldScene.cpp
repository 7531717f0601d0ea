/*
 * Runs a field scene whose keys open windows for testing. Each update goes to the window stack
 * first if it holds anything, then to the escape flag, then to one key, and otherwise to the base
 * scene. An opened window therefore gets its first run on the next update. A result of 1 goes with
 * a posted request to change or leave the scene.
 */
#include "field/StandInFieldScene.h"

#include <memory>
#include <string>
#include <vector>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "field/ItemTestKit.h"
#include "field/TownStandIns.h"
#include "platform/Debug.h"
#include "ui/WindowStack.h"
#include "ui/windows/EventMessageWindows.h"
#include "ui/windows/MenuWindows.h"
#include "ui/windows/NoticeWindows.h"

namespace {

// Game key numbers of the stand-in window keys.
constexpr int kKeyM = 50, kKeyW = 17, kKeyE = 18, kKeyK = 37, kKeyH = 35, kKeyU = 22, kKeyG = 34;
// The game flag the escape items raise: the next field step returns to the town.
constexpr int kEscapeFlag = 0;

// True only while the count is exactly 1, so a press whose count has moved on opens nothing more.
bool Pressed(int key) { return GameSystem::Instance()->input.keys[key].pressCount == 1; }

}  // namespace

void StandInFieldScene::Enter(std::string previousName, std::intptr_t param) {
  enteredFrom = previousName;
  // Runs before OnEntered, so whatever a derived scene sets up here is ready by then.
  EnterField(param);
  OnEntered();
}

void StandInFieldScene::Leave(std::string) { ReleaseResources(); }

int StandInFieldScene::Update(const InputFrame* input) {
  // Without a stack the window keys do nothing, while the escape flag, G and the base scene's keys
  // still work.
  WindowStack* stack = GameSystem::Instance()->windowStack.get();
  if (stack && !stack->Empty()) return RunWindows(*stack);
  // A reference, so the reset below reaches the game's own flag and one raised flag causes one
  // change of scene.
  std::int32_t& escape = GameSystem::Instance()->flags[kEscapeFlag];
  if (escape == 1) {
    escape = 0;
    request.SetChange("TOWN", 0, 0);
    return 1;
  }
  if (stack && Pressed(kKeyM)) {
    // Later the field's decide button.
    stack->Open(MainCommandWindow::kLayout, 0);
    return 0;
  }
  if (stack && Pressed(kKeyW)) {
    OpenTestStack(*stack);
    return 0;
  }
  if (stack && Pressed(kKeyE)) {
    OpenTestPages(*stack);
    return 0;
  }
  if (stack && Pressed(kKeyK)) {
    stack->Open(BlackoutWindow::kLayout, 0);
    return 0;
  }
  if (Pressed(kKeyG)) {
    if (PartyManager* party = GameSystem::Instance()->party) itemtestkit::GiveFirstMember(*party);
    return 0;
  }
  if (stack && Pressed(kKeyH)) {
    townstandins::OpenRedChest();
    return 0;
  }
  if (stack && Pressed(kKeyU)) {
    townstandins::OpenTownWindow(*stack, nextTownWindow_);
    // Counts up on each press and wraps to 0 after the last town window, so repeated presses go
    // through all of them.
    nextTownWindow_ = (nextTownWindow_ + 1) % townstandins::kTownWindowCount;
    return 0;
  }
  return StandInScene::Update(input);
}

int StandInFieldScene::RunWindows(WindowStack& stack) {
  const int code = stack.Update();
  switch (code) {
    // The one code that ends the scene; the others leave it running.
    case WindowStack::kQuit:
      request.SetPopAll(std::string(), 0);
      return 1;
    case WindowStack::kDebugScript:
    case WindowStack::kEventScript:
    case WindowStack::kCircle:
      // The event scripts and the circle transition come with the event and field scenes.
      platform::DebugPrintf("field: window code %d is not acted on yet\n", code);
      return 0;
    default:
      return 0;
  }
}

int StandInFieldScene::Draw(float depth, const float* offset) {
  StandInScene::Draw(depth, offset);
  if (WindowStack* stack = GameSystem::Instance()->windowStack.get()) stack->Draw(depth * 0.5f);
  return 1;
}

void StandInFieldScene::OpenTestStack(WindowStack& stack) {
  // Static because its address is handed to the window and must stay good after this function
  // returns.
  static const std::vector<std::string> kEntries = {"はじめから", "続きから"};
  auto title = std::make_unique<TitleMenuWindow>();
  title->Open(TitleMenuWindow::kLayout, reinterpret_cast<std::intptr_t>(&kEntries));
  // Begin needs the window while this function still holds it; Push then moves it into the stack.
  title->Begin(stack.AsArgument());
  stack.Push(std::move(title));

  auto confirm = std::make_unique<LayoutMenuWindow>();
  confirm->Open("確認ウインドウ", 0);
  confirm->Begin(stack.AsArgument());
  stack.Push(std::move(confirm));

  const std::string text = "テスト用の窓です。どれかのキーで閉じます。";
  auto info = std::make_unique<SmallInfoWindow>();
  info->cancelCode = WindowStack::kClose;
  info->Open(SmallInfoWindow::kLayout, reinterpret_cast<std::intptr_t>(&text));
  info->AddTextElement(text, 0, 0, 0xFFFFFFFFu, 5);
  info->Rearrange();
  // Pushed last, so it lies on top of the title and the yes/no menu.
  stack.Push(std::move(info));
}

void StandInFieldScene::OpenTestPages(WindowStack& stack) {
  std::vector<std::string> pages = {
      "%play[決定]ようこそ、旅の方。ここは試しの町です。",
      "この二枚目は長めの文です。窓の右の端より手前で折り返して、次の行へと続いていきます。"
      "一文字ずつ現れて、最後まで出たらキーで次へ進みます。",
      "これで終わりです。キーで閉じます。",
  };
  // The pages are a local, so the pointer passed here is good only during this call.
  stack.Open(kEventMessageLayout, reinterpret_cast<std::intptr_t>(&pages));
}
