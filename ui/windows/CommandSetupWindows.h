// The battle command setup's windows: a member's five commands, the commands chosen so far
// and the list of commands a member can choose from. The two containers (BattleCommandWindow,
// BattleCommandSelectWindow, CompositeWindows.h) have their building and choosing in
// CommandSetupWindows.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/CursorListWindow.h"

class Character;

// A member's battle commands, one per layout element (Refresh with the Character*).
class BattleCommandDetailWindow : public Window {
 public:
  static constexpr const char* kLayout = "戦闘コマンド詳細";
  void Refresh(std::intptr_t character) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The commands chosen so far, one per layout element (Refresh with a
// std::vector<std::string>*); the elements after them keep their layout texts.
class ChosenCommandDetailWindow : public Window {
 public:
  static constexpr const char* kLayout = "戦闘コマンド詳細";
  void Refresh(std::intptr_t texts) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

// The commands the current member may choose: "アイテム", "通常攻撃", "逃走", "防御" and each
// skill slot the skill table knows. A stack-wide refresh shows the three slots with their
// MP costs instead.
class BattleCommandListWindow : public CursorListWindow {
 public:
  static constexpr const char* kLayout = "アイテム選択ウインドウ";
  void BuildContent() override;
  void Refresh(std::intptr_t) override;
  void Begin(std::intptr_t) override {}
  void OnClose(WindowStack&) override {}
};

namespace commandsetup {
// The offered commands of a member (none for null).
std::vector<std::string> OfferedCommands(Character* member);
// The prompt after that many choices ("" after the fifth).
const char* Prompt(std::size_t chosen);
constexpr std::size_t kCommandCount = 5;
constexpr const char* kDoneText = "戦闘コマンドの設定が完了しました";
}  // namespace commandsetup
