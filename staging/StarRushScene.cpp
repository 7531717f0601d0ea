#include "staging/StarRushScene.h"

StarRushScene::StarRushScene() { next_ = "STARRUSHUNIT"; }
