/*
 * Fills a character's status page and turns it through a list of characters. The layout's elements
 * carry attribute keys; BuildContent looks these up in party->currentMember and writes the values
 * beside the keys, so the same elements serve each page in turn. HandleInput moves the cursor,
 * makes that entry the current member and rebuilds. StatusMemberSelectWindow opens the page on the
 * party, while MaskDataWindow replaces the list by overriding Members().
 */
#include "ui/windows/StatusWindows.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/InputState.h"
#include "platform/Text.h"
#include "ui/MessageMacros.h"
#include "ui/WindowStack.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kHidden = 0;
constexpr std::uint32_t kStarColour = 0xFFFFD400u;
constexpr int kRightAligned = 6;
// In bytes, applied to values that are not turned into full-width text.
constexpr std::size_t kLongest = 256;

bool IsOneOf(const std::string& text, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* s) { return text == s; });
}

}  // namespace

StatusWindow::StatusWindow() {
  // The cursor is never drawn: it is the page number, an index into Members().
  cursorShown = 0;
  cursor = 0;
}

void StatusWindow::ParseChildren(const pugi::xml_node& node) {
  // Only the children added by this call are moved; elements that were there before it stay where
  // they are.
  const std::size_t before = elements.size();
  Window::ParseChildren(node);
  MoveToFixed(before, "変数");
}

const std::vector<Character*>* StatusWindow::Members() const {
  // The parameter given to Open is the list's address. Opening with 0 gives null, which Begin and
  // HandleInput both check.
  return reinterpret_cast<const std::vector<Character*>*>(openParameter);
}

// Runs again at each page turn, so whatever one member changes in an element has to be set again
// for the next. The key stays in layoutText and the shown text goes to ownedText, which is what
// makes rebuilding possible.
void StatusWindow::BuildContent() {
  PartyManager* party = GameSystem::Instance()->party;
  Character* member = party ? party->currentMember : nullptr;
  // With no member there is no page to fill.
  if (!member) return;
  const bool guest = member->PeekInt(attr::kNpc) != 0;
  for (auto& element : elements) {
    if (element->name == "ファイル") {
      element->attachedObject = member;
      continue;
    }
    // White is set first because the previous page may have been a guest's, with these labels
    // hidden.
    element->colour = kWhite;
    if (guest &&
        IsOneOf(element->layoutText, {"前成績", "（←最近）", attr::kDemonKingGrade3, attr::kDemonKingResult1,
                                      attr::kDemonKingResult2, attr::kDemonKingResult3, attr::kDemonKingPrize}))
      element->colour = kHidden;
  }
  for (auto& element : fixedElements) {
    if (element->name != "変数") continue;
    const std::string& key = element->layoutText;
    const std::string* found = member->FindString(key);
    // A text that is no attribute of the member is a message with macros. They are expanded in a
    // copy, so layoutText keeps the macros for the next member.
    if (!found) {
      auto text = std::make_unique<std::string>(key);
      ExpandMessageMacros(text.get(), member, nullptr, nullptr);
      element->ownedText = std::move(text);
      continue;
    }
    std::string value = *found;
    std::uint32_t colour = kWhite;
    if (guest) {
      if (key == attr::kGeneration) {
        value = "NPC";
        element->alignment = kRightAligned;
        element->suffix.clear();
      } else if (key == attr::kSpiritLevel) {
        value = "-";
      }
      if (IsOneOf(key, {attr::kDemonKingGrade1, attr::kDemonKingGrade2, attr::kDemonKingGrade3, attr::kDemonKingResult1,
                        attr::kDemonKingResult2, attr::kDemonKingResult3, attr::kDemonKingPrize}))
        colour = kHidden;
    } else {
      // Restores the suffix that a guest's page clears.
      if (key == attr::kGeneration) {
        element->suffix = "代目";
        element->alignment = kRightAligned;
      }
      // Pairs each shown key with the grade that colours it. A grade colours itself and its
      // result: kDemonKingResult2 takes its colour from the text of kDemonKingGrade2. A missing
      // grade is passed on as empty text.
      const std::array<std::pair<const char*, const char*>, 6> graded = {{
          {attr::kDemonKingGrade1, attr::kDemonKingGrade1},
          {attr::kDemonKingGrade2, attr::kDemonKingGrade2},
          {attr::kDemonKingGrade3, attr::kDemonKingGrade3},
          {attr::kDemonKingResult1, attr::kDemonKingGrade1},
          {attr::kDemonKingResult2, attr::kDemonKingGrade2},
          {attr::kDemonKingResult3, attr::kDemonKingGrade3},
      }};
      for (const auto& [shown, grade] : graded) {
        if (key != shown) continue;
        const std::string* g = member->FindString(grade);
        colour = GradeColour(g ? *g : std::string());
      }
    }
    element->colour = colour;
    // The star branch below leaves without setting a text, so the previous member's text has to go
    // here.
    element->ownedText.reset();
    // Cleared on every rebuild: paging from a member with stars to a poisoned one shows "毒".
    element->iconCount = 0;
    element->iconName.clear();
    if (element->fullWidth)
      value = platform::ToFullWidthUpper(value);
    else if (value.size() > kLongest)
      value.resize(kLongest);
    // The rank is blanked when there is none or the member has no job; prefix and suffix are still
    // added below.
    if (key == attr::kShownRank) {
      const std::string* job = member->FindString(attr::kCurrentJob);
      if (value == "（なし）" || (job && *job == "無職")) value.clear();
    }
    // A healthy member shows stars, as many as the attribute holds, in place of a status word.
    if (key == attr::kStatus && (value.empty() || value == status_text::kNormal)) {
      element->iconCount = member->GetInt(attr::kStars);
      element->iconName = "star.png";
      element->colour = kStarColour;
      continue;
    }
    // Joined last, because the generation branches above may have changed the suffix.
    element->ownedText = std::make_unique<std::string>(element->prefix + value + element->suffix);
  }
}

void StatusWindow::Begin(std::intptr_t) {
  BuildContent();
  PartyManager* party = GameSystem::Instance()->party;
  const std::vector<Character*>* members = Members();
  if (!party || !members) return;
  const auto at = std::find(members->begin(), members->end(), party->currentMember);
  // Adds to the 0 set by the constructor, so Begin must run once. A current member who is not in
  // the list leaves the cursor at 0.
  if (at != members->end()) cursor += static_cast<int>(at - members->begin());
}

int StatusWindow::HandleInput() {
  const InputFrame& input = GameSystem::Instance()->input.frame;
  if (input.buttons[0] || input.buttons[1]) return WindowStack::kCloseAll;
  const std::vector<Character*>* members = Members();
  if (!members) return WindowStack::kCloseAll;
  const int size = static_cast<int>(members->size());
  if (size <= 1) return 0;
  // Both axes turn pages, and opposite moves in one frame cancel out. In C++ the remainder keeps
  // the sign: with 4 members, cursor 0 and a move of -1 it is -1, and adding 4 gives page 3.
  int next = cursor + input.moveX + input.moveY;
  next %= size;
  if (next < 0) next += size;
  if (next != cursor) {
    cursor = next;
    // Has to precede BuildContent, which reads the member from the party and not from the cursor.
    GameSystem::Instance()->party->currentMember = (*members)[static_cast<std::size_t>(cursor)];
    BuildContent();
  }
  return 0;
}

void MaskDataWindow::Begin(std::intptr_t) {
  // Gathers the list that Members() hands out, so paging covers the present party and reserve.
  if (PartyManager* party = GameSystem::Instance()->party) party->CollectAllMembers();
  BuildContent();
}

const std::vector<Character*>* MaskDataWindow::Members() const {
  PartyManager* party = GameSystem::Instance()->party;
  return party ? &party->allMembers : nullptr;
}

StatusMemberSelectWindow::StatusMemberSelectWindow() {
  cancelCode = WindowStack::kCloseAll;
  decideCode = WindowStack::kCloseNotify;
}

// The current member is set before the page is opened and begun, since both its content and its
// starting cursor come from it.
void StatusMemberSelectWindow::OnClose(WindowStack& stack) {
  PartyManager* party = GameSystem::Instance()->party;
  Character* member = GetSelected();
  if (!party || !member) return;
  party->currentMember = member;
  auto page = std::make_unique<StatusWindow>();
  // This list belongs to the PartyManager and not to this closing window, so the page can keep its
  // address.
  page->Open(StatusWindow::kLayout, reinterpret_cast<std::intptr_t>(&party->party));
  page->Begin(stack.AsArgument());
  stack.Push(std::move(page));
}
