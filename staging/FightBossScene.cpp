#include "staging/FightBossScene.h"

FightBossScene::FightBossScene() { next_ = "FIGHTFIXBOSS"; }
