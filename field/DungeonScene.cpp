#include "field/DungeonScene.h"

DungeonScene::DungeonScene() : StandInFieldScene("FIGHT") {}
