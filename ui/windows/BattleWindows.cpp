/*
 * Turns input into a battle command or a target and draws the marks and lists for it. The command
 * menu maps a button or direction straight to an element index, while the target window steps a
 * cursor through one element per unit of the list it was opened with. Those elements hold bare
 * pointers, so the characters must outlive them. The debug menu draws one page of elements at a
 * time and fits its frame to the first page.
 */
#include "ui/windows/BattleWindows.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/Character.h"
#include "data/GameSystem.h"
#include "media/InputState.h"
#include "media/TextRenderer.h"
#include "platform/Clock.h"

namespace commandlist {

// Pairs by index and stops at the shorter list: with five elements and three texts, elements 3 and
// 4 keep their old text.
void RefreshFromList(Window& window, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < window.elements.size() && i < texts.size(); ++i)
    window.elements[i]->ownedText = std::make_unique<std::string>(texts[i]);
}

void RefreshFromCharacter(Window& window, const Character* character) {
  if (character) RefreshFromList(window, character->battleCommands);
}

}  // namespace commandlist

int BattleCommandMenuWindow::HandleInput() {
  const InputFrame& input = GameSystem::Instance()->input.frame;
  // Cleared on each call, so one input both selects and decides; the tests below rank the button
  // over moveX and moveX over moveY.
  cursor = -1;
  if (input.buttons[0])
    cursor = 4;
  else if (input.moveX > 0)
    cursor = 3;
  else if (input.moveX < 0)
    cursor = 0;
  else if (input.moveY > 0)
    cursor = 2;
  else if (input.moveY < 0)
    cursor = 1;
  return cursor < 0 ? 0 : decideCode;
}

// The argument is a Character's address or 0, not the stack that WindowStack::RefreshAll passes; 0
// leaves the texts as they are.
void BattleCommandMenuWindow::Refresh(std::intptr_t character) {
  commandlist::RefreshFromCharacter(*this, reinterpret_cast<const Character*>(character));
}

namespace {

// Both divisions drop the remainder and give degrees, and |sin| repeats every 180 of them, so
// green cycles in 1.8 seconds. At ms 900 with divisor 100, green is at 90 degrees (255) and blue
// at 9 degrees (93), giving 0xFFFFFF5D.
std::uint32_t MarkColourOf(std::uint32_t ms, std::uint32_t blueDivisor) {
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  const double green = (std::fabs(std::sin((ms / 10) * kRadiansPerDegree)) + 1.0) * 0.5 * 255.0;
  const double blue = (std::fabs(std::sin((ms / blueDivisor) * kRadiansPerDegree)) * 0.75 + 0.25) * 255.0;
  return 0xFFFF0000u | (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}

}  // namespace

void BattleTargetWindow::Open(const std::string& name, std::intptr_t units) {
  name_ = name;
  openParameter = units;
  elements.clear();
  const auto* list = reinterpret_cast<const std::vector<Character*>*>(units);
  if (!list) return;
  for (Character* unit : *list) {
    auto element = std::make_unique<WindowElement>();
    element->alignment = 4;
    // The position is copied here, so a mark stays put if the unit moves later.
    element->x = unit->position.x;
    element->y = unit->position.y;
    element->attachedObject = unit;
    elements.push_back(std::move(element));
  }
}

int BattleTargetWindow::HandleInput() {
  const InputFrame& input = GameSystem::Instance()->input.frame;
  if (input.buttons[0]) return decideCode;
  if (input.buttons[1]) return -1;
  const int count = static_cast<int>(elements.size());
  if (count == 0) return 0;
  // The remainder keeps its sign in C++, hence the correction below: with four elements, cursor 0
  // and a move of -1 give -1, then 3. The empty list has to return first, since a remainder by 0
  // is undefined.
  cursor = (cursor + input.moveX + input.moveY) % count;
  if (cursor < 0) cursor += count;
  return 0;
}

std::uint32_t BattleTargetWindow::MarkColour(std::uint32_t ms) const { return MarkColourOf(ms, 100); }
std::uint32_t BattleAllTargetWindow::MarkColour(std::uint32_t ms) const { return MarkColourOf(ms, 10); }

Character* BattleTargetWindow::GetSelectedUnit() const {
  const WindowElement* selected = GetSelectedElement();
  return selected ? selected->attachedObject : nullptr;
}

void BattleTargetWindow::DrawMark(const WindowElement& element, float depth, const float* offset,
                                  std::uint32_t colour) {
  if (!cursorShown || !textRenderer) return;
  float at[2] = {x + element.x, y + element.y};
  if (offset) at[0] += offset[0], at[1] += offset[1];
  textRenderer->DrawText("▲", depth, element.alignment, at, 1.0f, colour & 0xFFFFFFu, 0, nullptr);
}

void BattleTargetWindow::DrawCursor(const WindowElement& element, float depth, const float* offset) {
  DrawMark(element, depth, offset, MarkColour(platform::TimeGetTime()));
}

void BattleAllTargetWindow::DrawCursor(const WindowElement&, float depth, const float* offset) {
  // One colour for every mark of this frame, so that they blink together.
  const std::uint32_t colour = MarkColour(platform::TimeGetTime());
  for (const auto& element : elements) DrawMark(*element, depth, offset, colour);
}

void DebugBattleCommandMenuWindow::DrawElements(float depth, const float* offset) {
  if (!visible || !textRenderer) return;
  const int start = cursor < 0 ? 0 : cursor / kPageSize * kPageSize;
  const int count = static_cast<int>(elements.size());
  float shifted[2] = {offset ? offset[0] : 0.0f, offset ? offset[1] : 0.0f};
  for (int j = start; j < count && j < start + kPageSize; ++j) {
    const WindowElement& element = *elements[static_cast<std::size_t>(j)];
    shifted[0] = offset ? offset[0] : 0.0f;
    // start is a multiple of kPageSize, so each page moves up by eight element heights: on the
    // second page, height 20 gives 160.
    shifted[1] = (offset ? offset[1] : 0.0f) - static_cast<float>(start) * element.height * 8 / kPageSize;
    if (j == cursor) DrawCursor(element, depth, shifted);
    DrawElement(element, depth, shifted);
  }
  for (const auto& element : fixedElements) DrawElement(*element, depth, shifted);
}

void DebugBattleCommandMenuWindow::OnLoaded(std::intptr_t) {
  const std::size_t n = std::min<std::size_t>(elements.size(), kPageSize);
  float left = -1, top = -1, right = 0, bottom = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const WindowElement& e = *elements[i];
    if (left < 0 || e.x < left) left = e.x;
    if (top < 0 || e.y < top) top = e.y;
    right = std::max(right, e.x + e.width);
    bottom = std::max(bottom, e.y + e.height);
  }
  // The gap before the first element is repeated after the last: left 8 and right 200 give 208.
  // Without elements the width is -1, and the rectangles are zeroed below.
  width = static_cast<int>(left + right);
  height = static_cast<int>(top + bottom);
  if (anchor & spriteflags::kBottom) y = anchorY - static_cast<float>(height);
  // Centred on the layout point by the page's width, not by the width of every entry that
  // the layout's arrangement fitted first.
  if (!(anchor & (spriteflags::kLeft | spriteflags::kRight))) x = anchorX - static_cast<float>(width / 2);
  if (width >= 1) {
    const int rect[4] = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + width,
                         static_cast<int>(y) + height};
    SetFrameRect(rect);
  } else {
    for (int i = 0; i < 4; ++i) innerRect[i] = outerRect[i] = 0;
  }
}
