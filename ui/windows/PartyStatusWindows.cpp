/*
 * Builds the party rows, keeps the party manager's current and selected members in step with list
 * cursors, draws target marks and fills counter panels. The row panels share BuildContent, and
 * their subclasses change only which members appear, whether rows step down, and whether values
 * are bound or copied. The lists write their choice to the party manager in OnInputPolled, where
 * other windows can read it. The marks reuse the panel's row constants, so a change to the row
 * layout moves both.
 */
#include "ui/windows/PartyStatusWindows.h"

#include <memory>

#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/GameSystem.h"
#include "data/PartyManager.h"
#include "media/TextRenderer.h"
#include "platform/Text.h"

namespace {

constexpr int kLeft = 5, kRight = 6;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kStarColour = 0xFFFFD400u;

PartyManager* Party() { return GameSystem::Instance()->party; }

// Returns null without a party and for an index outside it. The negative test comes before the
// cast to size_t, which would turn -1 into a huge index.
Character* PartyMemberAt(int index) {
  PartyManager* party = Party();
  if (!party || index < 0 || index >= static_cast<int>(party->party.size())) return nullptr;
  return party->party[static_cast<std::size_t>(index)];
}

std::unique_ptr<WindowElement> MakeElement(int x, int y, int alignment) {
  auto element = std::make_unique<WindowElement>();
  element->x = static_cast<float>(x);
  element->y = static_cast<float>(y);
  element->alignment = alignment;
  element->colour = kWhite;
  return element;
}

}  // namespace

void PartyStatusWindow::BuildContent() {
  // Begin and Refresh both end up here, so the old rows must go before new ones are added.
  elements.clear();
  PartyManager* party = Party();
  if (!party) return;
  int penY = kFirstY;
  for (Character* member : party->party) {
    if (member && ShowsMember(member)) AddMemberLine(kFirstX, penY, *member);
    // The step is taken even for a member that is not shown, so a lone row keeps its place: the
    // third member stands at 16 + 2 * 24 = 64. Without stepping, every row is at 16.
    if (StepsRows()) penY += kRowStep;
  }
}

void PartyStatusWindow::AddMemberLine(int lineX, int lineY, Character& member) { AddLine(lineX, lineY, member, true); }

// A bound element holds a pointer to the member's own string, so the member must outlive the row.
// A copied one stays as it was until the next rebuild. The name is copied in both cases.
void PartyStatusWindow::AddLine(int penX, int penY, Character& member, bool bound) {
  auto add = [&](int at, int alignment, const std::string& key) {
    auto element = MakeElement(at, penY, alignment);
    if (bound)
      element->boundValue = &member.GetStringRef(key);
    else
      element->ownedText = std::make_unique<std::string>(member.GetString(key));
    elements.push_back(std::move(element));
  };
  auto slash = [&](int at) {
    auto element = MakeElement(at, penY, kLeft);
    element->ownedText = std::make_unique<std::string>("/");
    elements.push_back(std::move(element));
  };
  auto name = MakeElement(penX, penY, kLeft);
  name->ownedText = std::make_unique<std::string>(member.GetString(attr::kFamilyName) + member.GetString(attr::kName));
  elements.push_back(std::move(name));
  // From a start of 32 the columns fall at 224 for HP, 232 for its maximum, 360 for MP, 368 for
  // its maximum and 448 for the state.
  penX += 192;
  add(penX, kRight, attr::kHp);
  slash(penX);
  penX += 8;
  add(penX, kLeft, attr::kMaxHp);
  penX += 128;
  add(penX, kRight, attr::kMp);
  slash(penX);
  penX += 8;
  add(penX, kLeft, attr::kMaxMp);
  penX += 80;
  const std::string state = member.GetString(attr::kStatus);
  // The choice between stars and status text is made while building, as is the star count. Even in
  // a bound row, a change from normal to another state shows its text only after a rebuild.
  if (state.empty() || state == status_text::kNormal) {
    auto stars = MakeElement(penX, penY, kLeft);
    stars->iconName = "star.png";
    stars->iconCount = member.GetInt(attr::kStars);
    stars->colour = kStarColour;
    elements.push_back(std::move(stars));
  } else {
    add(penX, kLeft, attr::kStatus);
  }
}

void BattlePartyStatusWindow::AddMemberLine(int lineX, int lineY, Character& member) {
  AddLine(lineX, lineY, member, false);
}

void BossIntroPartyStatusWindow::Refresh(std::intptr_t member) {
  // Must be stored before BuildContent, because ShowsMember reads it for each row.
  openParameter = member;
  BuildContent();
}

bool BossIntroPartyStatusWindow::ShowsMember(const Character* member) const {
  return openParameter == 0 || reinterpret_cast<const Character*>(openParameter) == member;
}

void PartyListWindow::OnInputPolled() {
  // A cursor outside the party sets the current member to null.
  if (PartyManager* party = Party()) party->currentMember = PartyMemberAt(cursor);
}

Character* PartyListWindow::GetSelected() const { return PartyMemberAt(cursor); }

void TargetListWindow::OnInputPolled() {
  PartyManager* party = Party();
  if (!party) return;
  party->currentMember = nullptr;
  // Outside the party the selected member stays as it was.
  if (Character* member = PartyMemberAt(cursor)) party->selectedMember = member;
}

void BuildPartyMemberList(CursorListWindow& window) {
  PartyManager* party = Party();
  if (!party) return;
  std::vector<std::string> names;
  for (Character* member : party->party)
    names.push_back(member->GetString(attr::kFamilyName) + member->GetString(attr::kName));
  window.AddTextElements(names);
  // Set here as well as in the input step, so the current member is right before the first input
  // is polled. It becomes null when the cursor is outside the party.
  party->currentMember = PartyMemberAt(window.cursor);
}

MemberTargetWindow::MemberTargetWindow() {
  cancelCode = -2;
  // Laid over the party panel: the panel shows through.
  alpha = 0.0f;
}

void MemberTargetWindow::DrawElements(float depth, const float* offset) {
  membermarks::DrawAtCursor(*this, depth, offset);
}

void LeaderTargetWindow::DrawElements(float depth, const float* offset) {
  membermarks::DrawAtEveryRow(*this, depth, offset);
}

namespace membermarks {
namespace {

void DrawMark(const Window& window, const WindowElement& element, int row, float depth, const float* offset) {
  // The row offset is added to the element's own y: row 0 adds 16, row 2 adds 2 * 24 + 16 = 64.
  float at[2] = {
      window.x + element.x,
      window.y + element.y + static_cast<float>(row * PartyStatusWindow::kRowStep + PartyStatusWindow::kFirstY)};
  if (offset) at[0] += offset[0], at[1] += offset[1];
  window.textRenderer->DrawText("▲", depth, element.alignment, at, 1.0f, 0xFFFFFF, 270, nullptr);
}

}  // namespace

void DrawAtCursor(const CursorListWindow& window, float depth, const float* offset) {
  if (!window.visible || !window.textRenderer) return;
  if (const WindowElement* element = window.GetSelectedElement())
    DrawMark(window, *element, window.cursor, depth, offset);
}

void DrawAtEveryRow(const Window& window, float depth, const float* offset) {
  if (!window.visible || !window.textRenderer) return;
  for (std::size_t i = 0; i < window.elements.size(); ++i)
    DrawMark(window, *window.elements[i], static_cast<int>(i), depth, offset);
}

}  // namespace membermarks

void StoneListWindow::OnInputPolled() {
  PartyManager* party = Party();
  if (!party) return;
  // The cursor counts stones here, not party members, so PartyMemberAt would pick the wrong
  // character.
  party->currentMember = party->GetStone(cursor);
}

Character* StoneListWindow::GetSelected() const {
  PartyManager* party = Party();
  return party ? party->GetStone(cursor) : nullptr;
}

void CounterPanelWindow::ParseChildren(const pugi::xml_node& node) {
  // Marks where the children parsed by this call begin, since the base class appends to the same
  // list.
  const std::size_t before = elements.size();
  Window::ParseChildren(node);
  MoveToFixed(before, "変数");
}

void CounterPanelWindow::Refresh(std::intptr_t) {
  PartyManager* party = Party();
  if (!party) return;
  constexpr std::size_t kLongest = 256;
  for (auto& element : fixedElements) {
    if (element->name != "変数") continue;
    // A copy, so that showing "0" for an empty counter does not write "0" into the party's data.
    std::string value = party->counters[element->layoutText];
    if (value.empty()) value = "0";
    // The limit of 256 counts bytes and applies only to values that are not widened. Prefix and
    // suffix are added later and do not count towards it.
    if (element->fullWidth)
      value = platform::ToFullWidthUpper(value);
    else if (value.size() > kLongest)
      value.resize(kLongest);
    // The result goes to ownedText while layoutText keeps the counter's name, so the next Refresh
    // can look up the same counter again.
    element->ownedText = std::make_unique<std::string>(element->prefix + value + element->suffix);
  }
}
