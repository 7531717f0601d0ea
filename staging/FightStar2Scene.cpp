#include "staging/FightStar2Scene.h"

FightStar2Scene::FightStar2Scene() { next_ = "FIGHTBOSS"; }
