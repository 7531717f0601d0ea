#include "field/TownScene.h"

TownScene::TownScene() : FieldScene("DUNGEON") {}
