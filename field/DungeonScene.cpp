#include "field/DungeonScene.h"

DungeonScene::DungeonScene() : FieldScene("FIGHT") {}
