// The game-data record: values of the game that the save file keeps under ゲームデータ.
#pragma once

#include "data/AttributeRecord.h"

class GameData : public AttributeRecord {
 public:
  GameData() { name = "ゲームデータ"; }
};
