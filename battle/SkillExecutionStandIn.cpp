// The skill execution's stand-in: every skill is refused with the refusal sound, so a chosen
// skill leaves the menu open (or its target choice) and the member picks another command.
// The full skill execution takes this file's place.
#include "battle/FightScene.h"
#include "media/SoundManager.h"

int FightScene::ExecuteSkill(int&, int&) {
  PlaySoundEffect("不可");
  return -1;
}
