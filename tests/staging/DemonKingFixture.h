// The demon-king battle's set-up: the battle fixture's game system with the demon king モスマン
// (index 27, rank D, level 1) in the monster data, the scene past its opening with an empty
// action manager, and one member sent against it. Helpers read what was queued at a step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/actions/ControlActions.h"
#include "app/actions/DoorActions.h"
#include "app/actions/SpriteActions.h"
#include "data/DropTable.h"
#include "staging/BossIntroScene.h"
#include "staging/DemonKingTable.h"
#include "tests/battle/BattleFixture.h"

namespace demonkingtest {

inline const char* kKingMonsters =
    "<ROOT>"
    "<M ID=\"1027\" 名前=\"モスマン\" HP=\"900\" 攻撃力=\"90\" 防御力=\"30\" 素早さ=\"40\"/>"
    "<M ID=\"1000\" 名前=\"アークビー\" HP=\"900\" 攻撃力=\"90\" 防御力=\"30\" 素早さ=\"40\"/>"
    "</ROOT>";

class DemonKingTest : public battletest::BattleTest {
 protected:
  std::unique_ptr<BossIntroScene> owned;
  BossIntroScene* scene = nullptr;
  Character* member = nullptr;

  void SetUp() override {
    BattleTest::SetUp();
    gs->monsters->LoadText(kKingMonsters, "monster.xml");
    owned = std::make_unique<BossIntroScene>();
    owned->SetName("BOSSINTRO");
    scene = owned.get();
    scene->StartMode();
    scene->actions->Clear();
    member = AddMember("一郎");
    member->SetInt(attr::kSpiritLevel, 10);
    scene->member = member;
    Choose(27);
  }
  void TearDown() override {
    owned.reset();
    BattleTest::TearDown();
  }
  void Choose(int index) {
    scene->demonKingIndex = index;
    scene->demonKingName = demonking::kTable[index].name;
    scene->demonKingRank = demonking::kTable[index].rank;
  }
  ActionManager* M() { return scene->actions.get(); }
  std::uint32_t Now() const { return FrameClock::Instance()->gameTime; }
  // Actions of class A keyed at the step (in the ordered queue).
  template <class A = Action>
  std::vector<A*> At(int step) {
    std::vector<A*> found;
    for (Action* a : M()->ordered)
      if (a->startTime == Now() + static_cast<std::uint32_t>(step))
        if (auto* x = dynamic_cast<A*>(a)) found.push_back(x);
    return found;
  }
  template <class A>
  std::vector<A*> All() {
    std::vector<A*> found;
    for (Action* a : M()->ordered)
      if (auto* x = dynamic_cast<A*>(a)) found.push_back(x);
    return found;
  }
  // The step of the first action of class A whose name is given ("" for any); -1 when none.
  template <class A = Action>
  int StepOf(const std::string& name = "") {
    for (Action* a : M()->ordered)
      if (auto* x = dynamic_cast<A*>(a); x && (name.empty() || x->name == name))
        return static_cast<int>(a->startTime - Now());
    return -1;
  }
  // The step of the SetIntAction that writes the scene's state, and the state it writes.
  std::pair<int, int> StateSet() {
    for (Action* a : M()->ordered)
      if (auto* set = dynamic_cast<SetIntAction*>(a))
        return {static_cast<int>(a->startTime - Now()), static_cast<int>(set->params[0])};
    return {-1, -1};
  }
  // The steps of the door actions with their open flags.
  std::vector<std::pair<int, int>> Doors() {
    std::vector<std::pair<int, int>> doors;
    for (Action* a : M()->ordered)
      if (dynamic_cast<DoorAction*>(a))
        doors.emplace_back(static_cast<int>(a->startTime - Now()), static_cast<int>(a->params[0]));
    return doors;
  }
  void LoadDrops(const char* xml) {
    gs->demonKingDrops = std::make_unique<DropTable>("魔王", "アイテム");
    gs->demonKingDrops->LoadText(xml, "devildrop.xml");
  }
};

}  // namespace demonkingtest
