/*
 * Runs the town's lists and editors: tavern, inheritance stones, temple, reserve, bank amount and
 * party formation. The lists turn a cursor row back into a character, so rows must be built in the
 * order in which they are later looked up. The bank window keeps no amount of its own but edits a
 * PartyManager counter directly. The formation window collects its picks in fixedElements and
 * touches the party only when the player finishes.
 */
#include "ui/windows/TownWindows.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/SoundManager.h"
#include "media/SpriteGeometry.h"
#include "ui/WindowStack.h"

namespace {

constexpr int kLeftTop = spriteflags::kLeft | spriteflags::kTop;
constexpr int kRightTop = spriteflags::kRight | spriteflags::kTop;

PartyManager* Party() { return GameSystem::Instance()->party; }

// Gives null for a missing list or an index outside it, so an empty list needs no check by the
// caller.
template <class List>
Character* EntryAt(const List* list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<std::size_t>(index)];
}

std::string FamilyAndGivenName(Character& c) { return c.GetString(attr::kFamilyName) + c.GetString(attr::kName); }

}  // namespace

// ---- tavern ----

void TavernListWindow::OnInputPolled() {
  // Keeps currentMember on the row under the cursor as it moves. A cursor on no entry sets it to
  // null; with no list it is left alone.
  PartyManager* party = Party();
  if (!party || !Listed()) return;
  party->currentMember = EntryAt(Listed(), cursor);
}

Character* TavernListWindow::GetSelected() const { return EntryAt(Listed(), cursor); }

TavernMemberListWindow::TavernMemberListWindow() { cancelCode = WindowStack::kCloseAll; }

void TavernMemberListWindow::BuildContent() {
  std::vector<std::string> names;
  // A null entry still adds an empty row. Skipping it would shift the later rows, and GetSelected
  // would return the wrong character.
  if (const std::vector<Character*>* list = Listed())
    for (Character* c : *list) names.push_back(c ? FamilyAndGivenName(*c) : std::string());
  AddTextElements(names);
}

// ---- stones ----

InheritanceStoneListWindow::InheritanceStoneListWindow() { cancelCode = WindowStack::kCloseAll; }

void InheritanceStoneListWindow::BuildContent() {
  PartyManager* party = Party();
  if (!party) return;
  std::vector<std::string> names;
  for (Character* stone : party->stones) {
    std::string text = FamilyAndGivenName(*stone) + "の継承石";
    if (stone->GetInt(attr::kIsCopy) != 0) text += "(C)";
    names.push_back(std::move(text));
  }
  AddTextElements(names);
}

void InheritanceStoneListWindow::Refresh(std::intptr_t) {
  // BuildContent only appends, so without this the old stones would be listed again above the new
  // ones.
  elements.clear();
  BuildContent();
  rows = static_cast<int>(elements.size()) / GridColumns();
  width = height = -1;
  Rearrange();
}

// ---- temple ----

TempleMemberListWindow::TempleMemberListWindow() {
  decideCode = WindowStack::kCloseNotify;
  cancelCode = WindowStack::kCloseAll;
}

void TempleMemberListWindow::BuildContent() {
  // Both lists are cleared, as each member adds a name to one and a state to the other.
  elements.clear();
  fixedElements.clear();
  PartyManager* party = Party();
  if (!party) return;
  int rowY = kFirstY;
  for (Character* member : party->party) {
    AddTextElement(FamilyAndGivenName(*member), kNameX, rowY, 0xFFFFFFFFu, kLeftTop);
    // The state stands beside the name but is no entry of its own: the cursor index stays
    // the member's place in the party.
    auto state = std::make_unique<WindowElement>();
    // Bound to the member's own status string and not to a copy, so the member has to outlive this
    // row.
    state->boundValue = &member->GetStringRef(attr::kStatus);
    state->x = static_cast<float>(kStateX);
    state->y = static_cast<float>(rowY);
    state->alignment = kRightTop;
    fixedElements.push_back(std::move(state));
    rowY += kRowStep;
  }
}

// ---- reserve ----

ReserveListWindow::ReserveListWindow() { cancelCode = WindowStack::kCloseAll; }

void ReserveListWindow::BuildContent() {
  // Filled in step with the names, so that a row number finds the right guid. With a reserve of A,
  // a guest and B, row 1 is B although reserve[1] is the guest.
  guids.clear();
  PartyManager* party = Party();
  if (!party) return;
  std::vector<std::string> names;
  for (Character* member : party->reserve) {
    if (member->GetInt(attr::kNpc) != 0) continue;  // guests cannot be chosen
    names.push_back(FamilyAndGivenName(*member));
    guids.push_back(member->GetString(attr::kGuid));
  }
  AddTextElements(names);
}

// Looks the member up by guid at the time of asking, so a reserve that has been reordered since
// the list was built still gives the member named in the row.
Character* ReserveListWindow::GetSelected() const {
  PartyManager* party = Party();
  if (!party || cursor < 0 || cursor >= static_cast<int>(guids.size())) return nullptr;
  return party->FindReserveByGuid(guids[static_cast<std::size_t>(cursor)]);
}

// ---- bank ----

namespace {

// Decimal digit i of the amount (0 = ones), leading zeros included.
char AmountDigit(std::int32_t amount, int i) {
  // Widened before the sign is turned, because the lowest 32-bit value has no positive counterpart
  // in 32 bits. For 1203 and i = 2 two divisions leave 12, so the digit is '2'; i = 5 gives '0'.
  std::int64_t a = amount < 0 ? -static_cast<std::int64_t>(amount) : amount;
  for (int k = 0; k < i; ++k) a /= 10;
  return static_cast<char>('0' + a % 10);
}

}  // namespace

void BankWindow::Begin(std::intptr_t) {
  PartyManager* party = Party();
  const std::int32_t amount = party ? party->GetCounter(kAmountCounter) : 0;
  cursorShown = 0;
  // Added as a fixed element so that elements holds digits only: elements[i] is digit i, ones
  // first, each placed further left. ShowAmountDigits and digitCursor rely on this numbering.
  AddFixedTextElement("円", kOnesX, 0, 0xFFFFFFFFu, kLeftTop);
  for (int i = 0; i < kDigits; ++i)
    AddTextElement(std::string(1, AmountDigit(amount, i)), kOnesX - kDigitStep * i, 0,
                   i == digitCursor ? kEditColour : kDigitColour, kRightTop);
}

int BankWindow::HandleInput() {
  const InputFrame& in = GameSystem::Instance()->input.frame;
  PartyManager* party = Party();
  if (in.moveX != 0) {
    // Digit 0 is the rightmost, so moving right lowers the index. Both ends wrap around.
    digitCursor += in.moveX > 0 ? -1 : 1;
    if (digitCursor < 0) digitCursor = kDigits - 1;
    if (digitCursor >= kDigits) digitCursor = 0;
    ShowAmountDigits();
  }
  if (in.moveY != 0 && party) {
    // In 64 bits: the step of the highest digit, 10^9, added to a large amount would
    // overflow 32.
    std::int64_t step = 1;
    for (int i = 0; i < digitCursor; ++i) step *= 10;
    const std::int64_t limit = party->GetCounter(kLimitCounter);
    // Moving down subtracts and moving up adds. Below zero the amount becomes the limit, above the
    // limit zero: with a limit of 500, 450 plus 100 gives 0, and 0 minus 100 gives 500.
    std::int64_t amount = party->GetCounter(kAmountCounter) + (in.moveY > 0 ? -step : step);
    if (amount < 0)
      amount = limit;
    else if (amount > limit)
      amount = 0;
    party->SetCounter(kAmountCounter, static_cast<std::int32_t>(amount));
    ShowAmountDigits();
  }
  // Tested after the moves, so a digit changed in the same frame is already in the counter when
  // the window answers.
  if (in.buttons[0]) return decideCode;
  if (in.buttons[1]) return cancelCode;
  return 0;
}

// Rewrites text and colour of each digit from the counter, so it serves both a moved cursor and a
// changed amount.
void BankWindow::ShowAmountDigits() {
  PartyManager* party = Party();
  const std::int32_t amount = party ? party->GetCounter(kAmountCounter) : 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const int n = static_cast<int>(i);
    elements[i]->colour = n == digitCursor ? kEditColour : kDigitColour;
    elements[i]->ownedText = std::make_unique<std::string>(1, AmountDigit(amount, n));
  }
}

// ---- party formation ----

PartyFormationWindow::PartyFormationWindow() { cancelCode = WindowStack::kCloseAll; }

void PartyFormationWindow::Begin(std::intptr_t) {
  elements.clear();
  fixedElements.clear();
  PartyManager* party = Party();
  if (!party) return;
  const std::vector<Character*>& all = party->CollectAllMembers();
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto element = std::make_unique<WindowElement>();
    element->ownedText = std::make_unique<std::string>(all[i]->GetFullName());
    element->attachedObject = all[i];
    // Used here as the element's original position, by which Undo sorts it back into place.
    element->iconCount = static_cast<int>(i);
    elements.push_back(std::move(element));
  }
  auto done = std::make_unique<WindowElement>();
  done->ownedText = std::make_unique<std::string>(kDone);
  // One more than the last member's number, so this row stays last after each sort in Undo.
  done->iconCount = static_cast<int>(all.size());
  elements.push_back(std::move(done));
  // The layout's width is the least cell width; the frame takes the grid's size.
  width = height = -1;
  ArrangeGridCentred();
}

// Gives the picks in the order they were made. After two picks fixedElements holds four entries,
// and those at 1 and 3 are the members.
std::vector<Character*> PartyFormationWindow::Picks() const {
  std::vector<Character*> picks;
  // Two fixed elements per pick: the mark, then the member's own element.
  for (std::size_t i = 1; i < fixedElements.size(); i += 2) picks.push_back(fixedElements[i]->attachedObject);
  return picks;
}

int PartyFormationWindow::HandleInput() {
  const InputFrame& in = GameSystem::Instance()->input.frame;
  const int count = static_cast<int>(elements.size());
  if (in.moveX > 0) cursor += 1;
  if (in.moveX < 0) cursor -= 1;
  if (in.moveY > 0) cursor += 1;
  if (in.moveY < 0) cursor -= 1;
  if (count > 0) {
    cursor %= count;
    while (cursor < 0) cursor += count;
  }
  // Once the party is full the cursor is held on the finishing row, leaving only finishing or
  // undoing.
  if (static_cast<int>(Picks().size()) >= kMaxPicks) cursor = count - 1;
  if (in.buttons[0]) return Decide();
  if (in.buttons[1]) return Undo();
  return 0;
}

// On the last row it finishes, on any other it picks that member. Finishing without picks closes
// and leaves the party as it was; picks without one active member are refused.
int PartyFormationWindow::Decide() {
  WindowElement* chosen = GetSelectedElement();
  if (!chosen) return 0;
  const std::vector<Character*> picks = Picks();
  if (cursor == static_cast<int>(elements.size()) - 1) {  // "おわる" always stands last
    if (picks.empty()) return WindowStack::kCloseAll;
    const bool anyActive = std::any_of(picks.begin(), picks.end(), [](Character* c) { return c->IsActive(); });
    if (!anyActive) {
      PlaySoundEffect("不可");
      return 0;
    }
    PartyManager* party = Party();
    // Everyone goes to the reserve first, because the picks are then fetched from there. They are
    // moved in pick order.
    party->MoveAllToReserve();
    for (Character* member : picks) party->MoveReserveToParty(member);
    return WindowStack::kCloseAll;
  }
  if (static_cast<int>(picks.size()) >= kMaxPicks) return 0;
  // The mark is a copy of the member's element, so it stands where the member is listed.
  auto mark = std::make_unique<WindowElement>(*chosen);
  char text[4];
  // The first pick is marked '1'. The text is one digit, so kMaxPicks must not exceed 9.
  std::snprintf(text, sizeof text, "%c ", static_cast<char>('1' + picks.size()));
  mark->ownedText = std::make_unique<std::string>(text);
  mark->alignment = kRightTop;
  mark->colour = kMarkColour;
  // The mark goes in before its member; Picks and Undo depend on this order.
  fixedElements.push_back(std::move(mark));
  const auto at = elements.begin() + cursor;
  // Moved out before the erase, which then removes only an empty pointer. The cursor keeps its
  // number and so lands on the following row.
  fixedElements.push_back(std::move(*at));
  elements.erase(at);
  return 0;
}

int PartyFormationWindow::Undo() {
  // With nothing left to undo, cancel closes the windows.
  if (fixedElements.size() < 2) return WindowStack::kCloseAll;
  // Takes back the latest pick. Appended at the end, it is sorted home by its number: 0, 2, 3 with
  // 1 returned becomes 0, 1, 2, 3.
  elements.push_back(std::move(fixedElements.back()));
  fixedElements.pop_back();
  fixedElements.pop_back();  // its mark
  std::stable_sort(elements.begin(), elements.end(),
                   [](const auto& a, const auto& b) { return a->iconCount < b->iconCount; });
  return 0;
}
