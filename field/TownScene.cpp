#include "field/TownScene.h"

TownScene::TownScene() : StandInFieldScene("DUNGEON") {}
