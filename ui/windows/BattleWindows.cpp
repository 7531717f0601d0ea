#include "ui/windows/BattleWindows.h"

#include <memory>

#include "data/Character.h"
#include "data/GameSystem.h"
#include "media/InputState.h"

namespace commandlist {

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

void BattleCommandMenuWindow::Refresh(std::intptr_t character) {
  commandlist::RefreshFromCharacter(*this, reinterpret_cast<const Character*>(character));
}
