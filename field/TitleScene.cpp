#include "field/TitleScene.h"

TitleScene::TitleScene() : StandInScene("TOWN") {}
