// Shared by the window tests: a fixture layout file kept in place of "_window.xml", text
// and sprite outputs that record what windows draw, and plain windows to open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/Graphics.h"
#include "media/SoundManager.h"
#include "media/TextRenderer.h"
#include "tests/support/RecordingTextPages.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageWindow.h"
#include "ui/Window.h"

namespace windowtest {

// The message window and the yes/no question as the sample lays them out, for tests of the
// notices and the save window.
inline const char* const kMessageAndConfirmLayout =
    "<メッセージウインドウ x=\"40\" y=\"344\" 基点=\"左\" 幅=\"560\" 高さ=\"112\"/>"
    "<確認ウインドウ x=\"256\" y=\"240\" 基点=\"左\" 配置=\"自動\" 列=\"2\"><はい 文字列=\"はい\"/>"
    "<いいえ 文字列=\"いいえ\"/></確認ウインドウ>";

// Text quads as the window's renderer queues them.
using RecordingTextOutput = testsupport::RecordingTextPages;

// A window with no behaviour of its own.
class PanelWindow : public Window {
 public:
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// Keeps the fixture layout (the nodes given, inside ROOT) for the test, records the texts
// windows draw and empties the draw queue and the input frame.
class WindowFixture : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  RecordingTextOutput text_;

  void SetUp() override {
    SetDefaultTextPageOutput(&text_);
    Graphics::Instance()->ClearDrawQueue();
    GameSystem::Instance()->input.frame = InputFrame{};
  }
  void TearDown() override {
    windowlayouts::Forget();
    SetDefaultTextPageOutput(nullptr);
    Graphics::Instance()->ClearDrawQueue();
    GameSystem::Instance()->input.frame = InputFrame{};
  }
  static void UseLayout(const std::string& nodes) {
    ASSERT_TRUE(windowlayouts::UseText("<ROOT>" + nodes + "</ROOT>")) << nodes;
  }
  // This step's input: a move and the decide and cancel buttons.
  static void Press(int moveX, int moveY, bool decide = false, bool cancel = false) {
    InputFrame& f = GameSystem::Instance()->input.frame;
    f = InputFrame{};
    f.moveX = moveX;
    f.moveY = moveY;
    f.buttons[0] = decide ? 1 : 0;
    f.buttons[1] = cancel ? 1 : 0;
  }
  // The untextured quads on the draw queue (frames and backgrounds), back to front.
  static std::vector<DrawRecord> Bands() {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : Graphics::Instance()->QueuedRecords())
      if (r.texture.empty()) out.push_back(r);
    return out;
  }
};

// The texts a message window shows so far.
inline std::string Shown(const MessageWindow& w) {
  std::string s;
  for (const auto& e : w.elements)
    if (e->ownedText) s += *e->ownedText;
  return s;
}

// A window fixture that records the sound effects played, by name.
class SoundRecordingFixture : public WindowFixture {
 protected:
  std::vector<std::string> sounds_;
  void SetUp() override {
    WindowFixture::SetUp();
    SetSoundEffectObserver([this](const std::string& name) { sounds_.push_back(name); });
  }
  void TearDown() override {
    SetSoundEffectObserver(nullptr);
    WindowFixture::TearDown();
  }
};

// A window fixture whose party manager is its own, the game's restored afterwards.
class PartyFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    old_ = GameSystem::Instance()->party;
    GameSystem::Instance()->party = &party_;
  }
  void TearDown() override {
    GameSystem::Instance()->party = old_;
    WindowFixture::TearDown();
  }
  PartyManager party_;

 private:
  PartyManager* old_ = nullptr;
};

}  // namespace windowtest
