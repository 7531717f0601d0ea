#include "app/main/SceneRegistry.h"

#include "app/SceneManager.h"
#include "battle/FightScene.h"
#include "field/BossMapView.h"
#include "field/DungeonScene.h"
#include "field/GameOverScene.h"
#include "field/TitleScene.h"
#include "field/TownScene.h"
#include "field/TreasureScene.h"
#include "field/facilities/Facilities.h"
#include "script/EventScriptScene.h"
#include "script/MapNpc.h"
#include "staging/BossIntroScene.h"
#include "staging/FightBossScene.h"
#include "staging/FightFixBossScene.h"
#include "staging/FightStar2Scene.h"
#include "staging/FightStarScene.h"
#include "staging/MachModeScene.h"
#include "staging/StarRushScene.h"
#include "staging/StarRushUnitScene.h"

void RegisterScenes(SceneManager* manager) {
  // The field scenes place the town's people as map characters of the script subsystem.
  InstallMapNpcs();
  // The town's counters open their facilities through the window stack's maker table.
  InstallFacilities();
  // The floor-boss battle shows its boss map as a tile map of the field.
  InstallBossMaps();
  manager->Register("TITLE", new TitleScene());
  manager->Register("TOWN", new TownScene());
  manager->Register("DUNGEON", new DungeonScene());
  manager->Register("TREASURE", new TreasureScene());
  manager->Register("FIGHT", new FightScene());
  manager->Register("FIGHTSTAR", new FightStarScene());
  manager->Register("FIGHTSTAR2", new FightStar2Scene());
  manager->Register("FIGHTBOSS", new FightBossScene());
  manager->Register("FIGHTFIXBOSS", new FightFixBossScene());
  manager->Register("STARRUSH", new StarRushScene());
  manager->Register("STARRUSHUNIT", new StarRushUnitScene());
  manager->Register("MACHMODE", new MachModeScene());
  manager->Register("GAMEOVER", new GameOverScene());
  manager->Register("BOSSINTRO", new BossIntroScene());
  manager->Register("EVENTSCRIPT", new EventScriptScene());
  manager->Register("ENDING", new EventScriptScene());
}
