/*
 * Registers the game's scenes with a real manager and looks each one up by name, checking its
 * class, its own name and that no object serves twice. The table is the expected list, so a new
 * scene name needs a row here to be covered.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "app/FrameClock.h"
#include "app/Scene.h"
#include "app/SceneManager.h"
#include "app/main/SceneRegistry.h"
#include "battle/FightScene.h"
#include "field/DungeonScene.h"
#include "field/GameOverScene.h"
#include "field/TitleScene.h"
#include "field/TownScene.h"
#include "field/TreasureScene.h"
#include "script/EventScriptScene.h"
#include "staging/BossIntroScene.h"
#include "staging/FightBossScene.h"
#include "staging/FightFixBossScene.h"
#include "staging/FightStar2Scene.h"
#include "staging/FightStarScene.h"
#include "staging/MachModeScene.h"
#include "staging/StarRushScene.h"
#include "staging/StarRushUnitScene.h"

namespace {

// Every name the game changes and pushes to holds a scene of its own class and its own
// object: a swapped or lost registration, or one object under two names, fails.
TEST(SceneRegistryTest, EveryNameHasItsOwnSceneOfItsClass) {
  // EVENTSCRIPT and ENDING share a class, so the type check cannot tell them apart; only the name
  // and the object can.
  const std::vector<std::pair<std::string, std::type_index>> table = {
      {"TITLE", typeid(TitleScene)},
      {"TOWN", typeid(TownScene)},
      {"DUNGEON", typeid(DungeonScene)},
      {"TREASURE", typeid(TreasureScene)},
      {"FIGHT", typeid(FightScene)},
      {"FIGHTSTAR", typeid(FightStarScene)},
      {"FIGHTSTAR2", typeid(FightStar2Scene)},
      {"FIGHTBOSS", typeid(FightBossScene)},
      {"FIGHTFIXBOSS", typeid(FightFixBossScene)},
      {"STARRUSH", typeid(StarRushScene)},
      {"STARRUSHUNIT", typeid(StarRushUnitScene)},
      {"MACHMODE", typeid(MachModeScene)},
      {"GAMEOVER", typeid(GameOverScene)},
      {"BOSSINTRO", typeid(BossIntroScene)},
      {"EVENTSCRIPT", typeid(EventScriptScene)},
      {"ENDING", typeid(EventScriptScene)},
  };
  {
    SceneManager manager;
    RegisterScenes(&manager);
    std::set<const Scene*> seen;
    for (const auto& [name, type] : table) {
      const Scene* scene = manager.Find(name);
      // Stops the test here, since the next checks dereference the pointer.
      ASSERT_NE(scene, nullptr) << name;
      // typeid on the dereferenced pointer gives the exact class of the object, so a scene of a
      // derived class would fail too.
      EXPECT_EQ(std::type_index(typeid(*scene)), type) << name;
      EXPECT_EQ(scene->Name(), name);
      EXPECT_TRUE(seen.insert(scene).second) << name << " shares its scene object";
    }
    EXPECT_EQ(manager.Find("NOSUCHSCENE"), nullptr);
    // Registering only makes scenes known; none is entered by it.
    EXPECT_TRUE(manager.Stack().empty());
  }
  FrameClock::DestroyInstance();
}

}  // namespace
