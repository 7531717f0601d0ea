#include "staging/StarRushUnitScene.h"

StarRushUnitScene::StarRushUnitScene() : StandInScene("MACHMODE") { noRender = 1; }
