#include "staging/FightStarScene.h"

FightStarScene::FightStarScene() { next_ = "FIGHTSTAR2"; }
