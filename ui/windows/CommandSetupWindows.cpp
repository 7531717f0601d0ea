/*
 * Builds the command setup's windows and turns five choices into a member's battle commands.
 * Closing BattleCommandWindow opens BattleCommandSelectWindow, whose Update appends one text per
 * choice to commands and then shows the grown list and the next prompt. Its OnClose writes the
 * finished list to the member. The member is looked up in the party manager at each use, not kept,
 * so it must stay the current one until the setup ends.
 */
#include "ui/windows/CommandSetupWindows.h"

#include <memory>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "media/SoundManager.h"
#include "ui/MessageWindow.h"
#include "ui/WindowStack.h"
#include "ui/windows/BattleWindows.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/ItemOperations.h"
#include "ui/windows/PartyStatusWindows.h"

namespace {

constexpr int kLeft = 5, kRight = 6;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

Character* CurrentMember() {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? party->currentMember : nullptr;
}

const SkillDefinition* FindSkill(const std::string& name) {
  const SkillTable* table = GameSystem::Instance()->skills.get();
  return table ? table->Find(name) : nullptr;
}

}  // namespace

namespace commandsetup {

// The four fixed commands come first, then the skills in slot order. A slot whose name the skill
// table does not know is left out, and the same skill in two slots is offered twice.
std::vector<std::string> OfferedCommands(Character* member) {
  if (!member) return {};
  std::vector<std::string> commands = {"アイテム", "通常攻撃", "逃走", "防御"};
  for (const char* slot : attr::kSkillSlots) {
    const std::string name = member->GetString(slot);
    if (FindSkill(name)) commands.push_back(name);
  }
  return commands;
}

const char* Prompt(std::size_t chosen) {
  static const char* const kPrompts[] = {
      "左キーに割り振るコマンドを選んでください", "上キーに割り振るコマンドを選んでください",
      "下キーに割り振るコマンドを選んでください", "右キーに割り振るコマンドを選んでください",
      "決定キーに割り振るコマンドを選んでください"};
  // The index is the number of choices already made: 0 asks for the left key and 4 for the decide
  // key. Update also asks with 5 after the last choice, which must not read past the array.
  return chosen < kCommandCount ? kPrompts[chosen] : "";
}

}  // namespace commandsetup

// ---- the detail windows and the command list ----

void BattleCommandDetailWindow::Refresh(std::intptr_t character) {
  commandlist::RefreshFromCharacter(*this, reinterpret_cast<const Character*>(character));
}

void ChosenCommandDetailWindow::Refresh(std::intptr_t texts) {
  if (const auto* list = reinterpret_cast<const std::vector<std::string>*>(texts))
    commandlist::RefreshFromList(*this, *list);
}

void BattleCommandListWindow::BuildContent() { AddTextElements(commandsetup::OfferedCommands(CurrentMember())); }

// Unlike BuildContent this gives every slot a row, with "なし" and a blank cost for an unknown
// skill, so the row number equals the slot number. Without a current member the list stays empty.
void BattleCommandListWindow::Refresh(std::intptr_t) {
  ClearElements();
  if (Character* member = CurrentMember()) {
    for (const char* slot : attr::kSkillSlots) {
      const SkillDefinition* definition = FindSkill(member->GetString(slot));
      AddTextElement(definition ? definition->name : "なし", 0, 0, kWhite, kLeft);
      AddFixedTextElement(definition ? IntToText(definition->mpCost) : std::string(), 192, 0, kWhite, kRight);
    }
  }
  ArrangeRowsBlocked(1);
}

// ---- the member window ----

void BattleCommandWindow::BuildContent() {
  auto members = std::make_unique<PartyMemberListWindow>();
  members->Open(PartyMemberListWindow::kLayout, 0);
  auto detail = std::make_unique<BattleCommandDetailWindow>();
  detail->Open(BattleCommandDetailWindow::kLayout, 0);
  detail->Refresh(reinterpret_cast<std::intptr_t>(CurrentMember()));
  first = std::move(members);
  second = std::move(detail);
}

void BattleCommandWindow::OnClose(WindowStack& stack) { stack.Open(BattleCommandSelectWindow::kLayout, 0); }

// ---- the choice of the five commands ----

void BattleCommandSelectWindow::BuildContent() {
  // Emptied before the detail window is filled below, so that a new setup starts with that
  // window's layout texts and not with earlier choices.
  commands.clear();
  auto list = std::make_unique<BattleCommandListWindow>();
  list->Open(BattleCommandListWindow::kLayout, 0);
  list->cursorShown = 1;
  list->cursor = 0;
  // Update takes -1 from this list as the wish to leave the whole setup, not as a step back to the
  // previous key.
  list->cancelCode = -1;
  auto chosen = std::make_unique<ChosenCommandDetailWindow>();
  chosen->Open(ChosenCommandDetailWindow::kLayout, 0);
  chosen->Refresh(reinterpret_cast<std::intptr_t>(&commands));
  auto prompt = std::make_unique<PassiveMessageWindow>();
  const std::string text = commandsetup::Prompt(0);
  prompt->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  first = std::move(list);
  second = std::move(chosen);
  third = std::move(prompt);
}

int BattleCommandSelectWindow::Update() {
  // first is held as a plain Window; the cast gives access to the selected element.
  auto* list = dynamic_cast<CursorListWindow*>(first.get());
  if (!list) return 0;
  const int code = list->Update();
  if (third) third->Update();
  if (code == -1 || code == -2) return WindowStack::kCloseAll;
  if (code != 1) return 0;
  PlaySoundEffect("決定");
  const WindowElement* chosen = list->GetSelectedElement();
  // An entry is added even when the element has no text of its own, because the position in
  // commands decides the key: entry 0 is left, 1 up, 2 down, 3 right and 4 decide.
  commands.push_back(chosen && chosen->ownedText ? *chosen->ownedText : std::string());
  if (second) second->Refresh(reinterpret_cast<std::intptr_t>(&commands));
  if (third) {
    const std::string text = commandsetup::Prompt(commands.size());
    third->Open(kMessageWindowLayout, reinterpret_cast<std::intptr_t>(&text));
  }
  // The fourth choice leaves the size at 4 and the window open; the fifth makes it 5 and ends the
  // choice.
  return commands.size() >= commandsetup::kCommandCount ? 1 : 0;
}

void BattleCommandSelectWindow::OnClose(WindowStack& stack) {
  // Leaving after three choices, for example, keeps the member's old commands: they are replaced
  // as a full set of five or not at all.
  if (commands.size() != commandsetup::kCommandCount) return;
  if (Character* member = CurrentMember()) {
    member->battleCommands.clear();
    for (const std::string& command : commands) member->battleCommands.push_back(command);
  }
  menutexts::PushNotice(stack, commandsetup::kDoneText);
}
