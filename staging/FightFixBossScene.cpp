#include "staging/FightFixBossScene.h"

FightFixBossScene::FightFixBossScene() { next_ = "STARRUSH"; }
