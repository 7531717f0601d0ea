#include "staging/MachModeScene.h"

MachModeScene::MachModeScene() { next_ = "BOSSINTRO"; }
