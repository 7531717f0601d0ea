// A battle opponent: a character filled from the monster table, with its own picture, item
// use, readiness test and choice of attack.
#pragma once

#include <string>

#include "data/Character.h"

class Enemy : public Character {
 public:
  // Kind 1, opacity 0.85.
  Enemy();

  // The chip size becomes the size of the picture 名前 + ".png" in "qarn.utx" (through the
  // picture-size lookup; unchanged when there is none or the picture is unknown).
  void UpdateChipSize() override;
  // As a character's item use, without the dead-target refusal and the usefulness test.
  int UseItem(const ItemDefinition* definition, std::string& message) override;
  // A character's test, and HP above 0.
  int CanAct() override;
  // The picture, the name label (shared text renderer) and the status marks placed by the
  // chip size; a kind-0 enemy is drawn from the walking sheet of its job. In
  // CharacterFigures.cpp, beside the characters' figures; the rest of Enemy in Enemy.cpp.
  int DrawStatusIcons() override;
  // The counter "FRND" when above 0, else a draw over 攻撃方法1..5 (always) and those of
  // 攻撃方法6..10 that exist.
  int ChooseAttack(int ignored) override;

  // The texture atlas answers the picture sizes; until it is plugged in, there is none.
  using PictureSizeLookup = bool (*)(const std::string& atlas, const std::string& picture, float* width, float* height);
  static void SetPictureSizeLookup(PictureSizeLookup lookup);
};
