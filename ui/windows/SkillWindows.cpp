/*
 * Lets a party member use or forget a skill from the menu: choose the member, then the skill, then
 * a target, and apply it. The windows hand results on through the PartyManager: Choose writes
 * owner, selectedSkill and, when forgetting, skillSlot; OnClose reads them back and pushes the
 * next window. Choose must therefore have succeeded before OnClose has anything to work on. MP is
 * compared with the cost when the skill is chosen, but subtracted later, when
 * FieldSkillEffectWindow applies the skill.
 */
#include "ui/windows/SkillWindows.h"

#include <vector>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "data/SkillTable.h"
#include "media/SoundManager.h"
#include "platform/Text.h"
#include "ui/WindowStack.h"
#include "ui/windows/CompositeWindows.h"
#include "ui/windows/ItemOperations.h"

using menutexts::PushNotice;
using menutexts::SystemMessage;

namespace {

constexpr int kLeft = 5, kRight = 6;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr char kClairvoyance[] = "クレヤボヤンス";
constexpr char kWarmHeart[] = "心温かきは万能なり";
// Added to the y of the forget menu itself and of its child windows in ForgetSkillWindow::Begin.
constexpr int kForgetMenuDrop = 128, kForgetChildrenDrop = 104;

// In this order; clairvoyance first.
constexpr const char* kFieldSkills[] = {kClairvoyance, "シゲロ",     "シゲル",     "シゲホーム",  "シゲムラン",
                                        "ゴッド",      "ホロゴッド", "ベビゴッド", "ニジゴッド",  "パロス",
                                        "ドーラ",      "ドラーズ",   "ドラムス",   "ドラズウェル"};
// A skill whose name holds one of these is used on the whole party.
constexpr const char* kPartySkillMarks[] = {"命光", "ドーラ", "ドラーズ", "ドラムス", "ドラズウェル"};

PartyManager* Party() { return GameSystem::Instance()->party; }

// Null when there is no skill table as well as when the table returns null for the name; callers
// treat both as an empty slot.
const SkillDefinition* FindSkill(const std::string& name) {
  const SkillTable* table = GameSystem::Instance()->skills.get();
  return table ? table->Find(name) : nullptr;
}

WindowStack* StackOf(std::intptr_t stack) { return reinterpret_cast<WindowStack*>(stack); }

// A dead (4) or petrified (5) member uses no skill.
bool CanUseSkills(Character* member) {
  // A null member reads as code 0 and so counts as able to use skills; Choose tests its owner
  // separately.
  const int code = member ? member->GetShortAilmentCode() : 0;
  return code != 4 && code != 5;
}

// The second step of both skill menus: the member list and the skill list, its cursor
// hidden and off the list until a member is chosen.
void BuildSkillMenu(StepContainerWindow& menu) {
  menu.steps.clear();
  auto members = std::make_unique<PartyMemberListWindow>();
  members->Open(PartyMemberListWindow::kLayout, 0);
  auto skills = std::make_unique<SkillListWindow>();
  skills->Open(SkillListWindow::kLayout, 0);
  skills->cursorShown = 0;
  skills->cursor = -1;
  // Taken before the move below, which empties the unique_ptr. The menu owns the list from then
  // on.
  SkillListWindow* list = skills.get();
  menu.steps.push_back(std::move(members));
  menu.steps.push_back(std::move(skills));
  PartyManager* party = Party();
  // With the cursor at -1 SlotOfCursor falls back to the first slot, so the panel already
  // describes that skill before the list is active.
  list->Refresh(reinterpret_cast<std::intptr_t>(party ? party->currentMember : nullptr));
}

}  // namespace

namespace skillmenu {

const char* SlotOfCursor(int cursor) { return cursor >= 0 && cursor < 3 ? attr::kSkillSlots[cursor] : attr::kSkill1; }

// A prefix match: a name that continues after one of the listed names passes too. An empty slot
// name passes none of them.
bool IsFieldUsable(const std::string& skillName) {
  for (const char* name : kFieldSkills)
    if (platform::StartsWithText(skillName, name)) return true;
  return false;
}

bool IsClairvoyance(const std::string& skillName) { return platform::StartsWithText(skillName, kClairvoyance); }

// The town test comes first, so the floor mode has no say there. Elsewhere modes 1 to 7 index the
// table from zero: 3 gives kModes[2], "魔王モード", while 0 or 8 falls through to "通常モード".
std::string ClairvoyanceKey(const std::string& floorCounter, std::int32_t floorMode) {
  if (floorCounter == "町") return "町";
  static const char* const kModes[] = {"超スターチャンスモード", "スターチャンスモード", "魔王モード",
                                       "マッハモードA",          "マッハモードB",        "流星群モード",
                                       "サイレントモード"};
  if (floorMode >= 1 && floorMode <= 7) return kModes[floorMode - 1];
  return "通常モード";
}

}  // namespace skillmenu

// ---- the skill list ----

SkillListWindow::SkillListWindow() {
  cursorShown = 0;
  cursor = -1;
}

// Creates the panel, without which ShowSkillDetail returns at once. It starts empty in its first
// layout; ShowSkillDetail reopens it with kPanelLayout.
void SkillListWindow::BuildContent() {
  CursorListWindow::BuildContent();
  panel = std::make_unique<PassiveMessageWindow>();
  const std::string empty;
  panel->Open(kFirstPanelLayout, reinterpret_cast<std::intptr_t>(&empty));
}

// Each slot adds one name as a normal element and one cost as a fixed element. Only the names
// count as rows, so the cursor index equals the slot index, and an empty slot must still add its
// "なし" row to keep that true.
void SkillListWindow::Refresh(std::intptr_t character) {
  ClearElements();
  Character* member = reinterpret_cast<Character*>(character);
  if (member) {
    for (const char* slot : attr::kSkillSlots) {
      std::string name = member->GetString(slot);
      std::string cost;
      if (const SkillDefinition* definition = FindSkill(name))
        cost = IntToText(definition->mpCost);
      else
        name = "なし";
      AddTextElement(name, 32, 0, kWhite, kLeft);
      AddFixedTextElement(cost, static_cast<int>(x), 0, kWhite, kRight);
    }
    // Reads the slot again instead of using the row text, so an unfilled slot asks for the empty
    // description and not for one of "なし".
    ShowSkillDetail(member->GetString(skillmenu::SlotOfCursor(cursor)));
  } else {
    ShowSkillDetail(std::string());
  }
  rows = static_cast<int>(elements.size()) / GridColumns();
  // Drops the old size so that arranging the new rows sets it afresh.
  width = height = -1;
  ArrangeRowsBlocked(1);
}

void SkillListWindow::ShowSkillDetail(const std::string& skillName) {
  if (!panel) return;
  // An empty name skips the lookup; a name without a description also ends as empty text, so the
  // previous skill's text never lingers.
  const std::string* found =
      skillName.empty() ? nullptr : GameSystem::Instance()->skillDescriptions.FindString(skillName);
  const std::string text = found ? *found : std::string();
  panel->width = panel->height = -1;
  panel->Open(kPanelLayout, reinterpret_cast<std::intptr_t>(&text));
  // Marks every piece as already revealed, so the description stands complete at once instead of
  // appearing bit by bit.
  panel->revealed = panel->PieceCount();
  int size[2];
  panel->MeasureRows(size, kPanelWidth);
  // The same box whatever the text: the menu does not jump from skill to skill.
  panel->width = kPanelWidth;
  panel->height = kPanelHeight;
  panel->PlaceFrame(kPanelWidth, kPanelHeight);
  panel->backgroundColour[0] = panel->backgroundColour[1] = panel->backgroundColour[2] = 0.0f;
  panel->alpha = 0.75f;
}

int SkillListWindow::Draw(float depth, const float* offset) {
  CursorListWindow::Draw(depth, offset);
  if (panel) panel->Draw(depth, offset);
  return hideBelow;
}

// ---- the skill menu ----

void SkillSelectWindow::BuildContent() { BuildSkillMenu(*this); }

// Refuses a dead or petrified member. The notice needs a stack; without one the refusal still
// holds, only silently.
bool SkillSelectWindow::AcceptsMember(Character* member) {
  if (CanUseSkills(member)) return true;
  if (WindowStack* stack = StackOf(stack_)) PushNotice(*stack, SystemMessage("特技使用不可", member, nullptr, nullptr));
  return false;
}

// Returns 1 only when a field skill the owner can pay for has been stored in the PartyManager;
// each refusal returns 0. OnClose then chooses the next window from selectedSkill.
int SkillSelectWindow::Choose(int) {
  if (!AdvanceStep()) return 0;
  PartyManager* party = Party();
  CursorListWindow* skills = SecondChild();
  Character* owner = party->owner;
  // Whatever refuses the skill leaves the skill list active.
  step = 1;
  if (!owner || !skills) return 0;
  const std::string name = owner->GetString(skillmenu::SlotOfCursor(skills->cursor));
  if (!skillmenu::IsFieldUsable(name)) return 0;
  const SkillDefinition* definition = FindSkill(name);
  if (!definition) return 0;
  party->owner = party->selectedMember = party->currentMember;
  party->selectedSkill = definition;
  // MP equal to the cost is enough: 5 MP pays for a cost of 5, 4 MP does not. Nothing is
  // subtracted here, since the player may still back out of the target list.
  if (owner->GetInt(attr::kMp) < definition->mpCost) {
    PlaySoundEffect("MP不足");
    if (skillmenu::IsClairvoyance(name))
      if (WindowStack* stack = StackOf(stack_)) PushNotice(*stack, SystemMessage("MP不足", owner, nullptr, nullptr));
    return 0;
  }
  step = 2;
  return 1;
}

// Picks the next window from the skill's name: straight to the effect, a list marking the whole
// party, or a list for one member.
void SkillSelectWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party || !party->selectedSkill) return;
  const std::string& name = party->selectedSkill->name;
  // These two need no target. FieldSkillEffectWindow handles them by the same name tests before it
  // reaches UseInField, so both places must change together.
  if (skillmenu::IsClairvoyance(name) || platform::StartsWithText(name, kWarmHeart)) {
    stack.Push(std::make_unique<FieldSkillEffectWindow>());
    return;
  }
  bool wholeParty = false;
  // Matches anywhere in the name, unlike the prefix tests above, so a mark in the middle or at the
  // end counts as well.
  for (const char* mark : kPartySkillMarks) wholeParty = wholeParty || platform::ContainsText(name, mark);
  std::unique_ptr<MemberTargetWindow> target;
  if (wholeParty)
    target = std::make_unique<SkillPartyTargetWindow>();
  else
    target = std::make_unique<SkillMemberTargetWindow>();
  target->Open(MemberTargetWindow::kLayout, 0);
  stack.Push(std::move(target));
}

// ---- targets and use ----

void SkillMemberTargetWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party || !party->selectedSkill) return;
  // The row is used as the member's index in the party.
  party->selectedMember = party->GetPartyMember(cursor);
  stack.Push(std::make_unique<FieldSkillEffectWindow>());
}

void SkillPartyTargetWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party || !party->selectedSkill) return;
  party->selectedMember = party->GetFirstPartyMember();
  stack.Push(std::make_unique<FieldSkillEffectWindow>());
}

// Each branch leaves the stack differently: clairvoyance puts a notice on top, the warm heart
// skill a window that closes everything, and any other skill goes back to its target list.
void FieldSkillEffectWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  const SkillDefinition* skill = party ? party->selectedSkill : nullptr;
  Character* user = party ? party->owner : nullptr;
  if (!skill || !user) {
    stack.DeleteTop();
    return;
  }
  if (skillmenu::IsClairvoyance(skill->name)) {
    // In town the key is "町" whatever "GMO" holds; on a floor with "GMO" at 2 it is "スターチャンスモード".
    const std::string key = skillmenu::ClairvoyanceKey(party->GetCounterText("面"), party->GetCounter("GMO"));
    PushNotice(stack, SystemMessage(key, nullptr, nullptr, nullptr));
    user->SubtractInt(attr::kMp, skill->mpCost);
    return;  // under the notice
  }
  if (platform::StartsWithText(skill->name, kWarmHeart)) {
    user->SubtractInt(attr::kMp, skill->mpCost);
    // The final 1 is the lowest value the lifespan may be brought down to.
    user->SubtractIntFloored(attr::kLifespan, skill->lifespanCost, 1);
    // The members form a linked list, so this goes back to its head first; otherwise those before
    // the selected member would be left out. With no selected member both loops do nothing.
    Character* member = party->selectedMember;
    while (member && member->previous) member = member->previous;
    for (; member; member = member->next) member->RecoverAll();
    PlaySoundEffect("スキル使用回復");
    stack.Push(std::make_unique<AnyKeyCloseAllWindow>());
    return;
  }
  // The costs apply only when the skill reports success. A failed use costs nothing and still
  // returns to the target list. The refresh lets the open windows show the new values.
  if (skill->UseInField(*party)) {
    user->SubtractInt(attr::kMp, skill->mpCost);
    // The menu adds the lifespan cost where the battle takes it away.
    user->AddInt(attr::kLifespan, skill->lifespanCost);
    stack.RefreshAll(1);
  }
  // Back to the target list, which stays for the next use.
  stack.DeleteTop();
}

// ---- forgetting ----

void ForgetSkillWindow::Begin(std::intptr_t stack) {
  // The drops are added to the current positions, so a second call would move everything again.
  // Begin must run once per opening.
  stack_ = stack;
  y += kForgetMenuDrop;
  anchorY += kForgetMenuDrop;
  for (auto& child : steps) {
    if (!child) continue;
    child->y += kForgetChildrenDrop;
    child->anchorY += kForgetChildrenDrop;
    child->Rearrange();
  }
  // Choose stores this cursor as skillSlot, and the confirm window ignores a slot outside 0 to 2,
  // so the list must start on a real row.
  if (CursorListWindow* skills = SecondChild()) skills->cursor = 0;
}

// Unlike the use menu this tests neither field use nor MP: any skill the table knows can be
// forgotten. An empty slot returns 0 and stays in the list.
int ForgetSkillWindow::Choose(int) {
  if (!AdvanceStep()) return 0;
  PartyManager* party = Party();
  CursorListWindow* skills = SecondChild();
  Character* owner = party->owner;
  step = 1;
  if (!owner || !skills) return 0;
  const std::string name = owner->GetString(skillmenu::SlotOfCursor(skills->cursor));
  party->skillSlot = skills->cursor;
  party->selectedSkill = FindSkill(name);
  if (!party->selectedSkill) return 0;
  // The question built in OnClose takes selectedItem as an argument, so an item left from another
  // menu must not reach it.
  party->selectedItem = nullptr;
  step = 2;
  return 1;
}

void ForgetSkillWindow::OnClose(WindowStack& stack) {
  PartyManager* party = Party();
  if (!party) return;
  const std::string question = SystemMessage("確認忘れる", party->owner, party->selectedItem,
                                             party->selectedSkill ? party->selectedSkill->name.c_str() : nullptr);
  auto confirm = std::make_unique<ForgetSkillConfirmWindow>();
  confirm->Open(ConfirmWindow::kLayout, reinterpret_cast<std::intptr_t>(&question));
  stack.Push(std::move(confirm));
}

void ForgetSkillConfirmWindow::OnClose(WindowStack& stack) {
  // Only row 0 confirms; any other row closes the menus with the skill kept.
  if (cursor != 0) {
    stack.Push(std::make_unique<CloseAllWindow>());
    return;
  }
  PartyManager* party = Party();
  Character* owner = party ? party->owner : nullptr;
  const SkillDefinition* skill = party ? party->selectedSkill : nullptr;
  if (owner && skill) {
    const int slotIndex = party->skillSlot;
    if (slotIndex >= 0 && slotIndex < 3) {
      const char* slot = attr::kSkillSlots[slotIndex];
      // Taken before the slot is emptied: the commands naming the forgotten skill go too.
      const std::string forgotten = owner->GetString(slot);
      // The slot is emptied only while it still holds the skill the question named.
      if (forgotten == skill->name) {
        owner->ClearValue(slot);
        PlaySoundEffect("特技忘れる");
      }
      // An empty name must not reach ReplaceCommand, since it names no skill.
      if (!forgotten.empty()) owner->ReplaceCommand(forgotten, "通常攻撃");
    }
  }
  // Without a selected skill the notice is empty. The refresh comes last so that the lists are
  // rebuilt from the changed slots.
  PushNotice(stack, skill ? SystemMessage("特技忘れる", owner, nullptr, skill->name.c_str()) : std::string());
  stack.RefreshAll(1);
}
