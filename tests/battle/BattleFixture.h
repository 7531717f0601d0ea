// The set-up the battle tests share: a game system with an empty data set, a few items and
// monsters loaded from text, the party manager's counters behind the character rules, a
// battle scene of its own and a hand-set frame clock that the loop helpers step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ActionManager.h"
#include "app/Archive.h"
#include "app/FrameClock.h"
#include "app/RandomGenerator.h"
#include "battle/FightScene.h"
#include "data/AttributeKeys.h"
#include "data/Character.h"
#include "data/CharacterServices.h"
#include "data/Enemy.h"
#include "data/GameSystem.h"
#include "data/InventoryItem.h"
#include "data/ItemTable.h"
#include "data/MonsterTable.h"
#include "data/PartyManager.h"
#include "data/TreasureTable.h"
#include "media/TextRenderer.h"
#include "tests/support/RecordingTextPages.h"
#include "tests/support/TestSupport.h"
#include "ui/Window.h"

namespace battletest {

inline const char* kItems =
    "<ROOT>"
    "<アイテム 名前=\"スレイヴソード\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"ルサンチマンの剣\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"デンジャーソード\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"超銃DEJA VU\" カテゴリ=\"アクセサリ\"/>"
    "<アイテム 名前=\"HP指輪\" カテゴリ=\"アクセサリ\" 追加=\"HP回復10ダ\"/>"
    "<アイテム 名前=\"HP呪盾\" カテゴリ=\"盾\" 追加=\"HP減少10ダ\"/>"
    "<アイテム 名前=\"おにぎり\" カテゴリ=\"雑貨\"/>"
    "</ROOT>";

// World 1: keys 1..9; world 2 keeps only its key 11.
inline const char* kMonsters =
    "<ROOT>"
    "<M ID=\"1\" 名前=\"いち\" HP=\"30\" 攻撃力=\"9\" 防御力=\"3\" 素早さ=\"4\" EXP=\"8\"/>"
    "<M ID=\"2\" 名前=\"に\" HP=\"40\" 攻撃力=\"9\" 防御力=\"3\" 素早さ=\"5\" EXP=\"10\"/>"
    "<M ID=\"3\" 名前=\"さん\" HP=\"50\" 攻撃力=\"9\" 防御力=\"3\" 素早さ=\"6\" EXP=\"12\"/>"
    "<M ID=\"11\" 名前=\"じゅういち\" HP=\"50\" 攻撃力=\"9\" 防御力=\"3\" 素早さ=\"6\" EXP=\"12\"/>"
    "</ROOT>";

inline const char* kTreasure = "<ROOT><F1><赤 赤=\"おにぎり\"/><黄 黄=\"おにぎり\"/><青 青=\"おにぎり\"/></F1></ROOT>";

// The battle's windows as the sample lays them out.
inline const char* kLayouts =
    "<ROOT>"
    "<戦闘コマンド x=\"96\" y=\"300\" 基点=\"左\"><左 x=\"0\" y=\"40\" 文字列=\"通常攻撃\"/>"
    "<上 x=\"80\" y=\"0\" 文字列=\"アイテム\"/><下 x=\"80\" y=\"80\" 文字列=\"防御\"/>"
    "<右 x=\"160\" y=\"40\" 文字列=\"逃走\"/><決定 x=\"80\" y=\"40\" 文字列=\"特技\"/></戦闘コマンド>"
    "<戦闘時アイテム選択ウインドウ x=\"200\" y=\"120\" 基点=\"左\" 列=\"1\"/>"
    "<戦闘時アイテム詳細ウインドウ x=\"200\" y=\"360\" 基点=\"左\"/>"
    "<パーティ状態ウインドウ x=\"16\" y=\"336\" 基点=\"左\"/>"
    "</ROOT>";

class BattleTest : public ::testing::Test {
 protected:
  testsupport::ScopedQuietDiagnostics quiet_;
  testsupport::RecordingTextPages text_;
  GameSystem* gs = nullptr;
  PartyManager* party = nullptr;
  std::unique_ptr<FightScene> fight;

  void SetUp() override {
    GameSystem::DestroyInstance();
    Archive::DestroyInstance();
    FrameClock::Instance()->gameTime = 100000;
    gs = GameSystem::Instance();
    gs->Initialize(nullptr);
    gs->items->LoadText(kItems, "items.xml");
    gs->monsters->LoadText(kMonsters, "monsters.xml");
    gs->treasure->LoadText(kTreasure, "treasure.xml");
    party = gs->party;
    characters::SetGameCounters(&party->CounterService());
    ASSERT_TRUE(windowlayouts::UseText(kLayouts));
    SetDefaultTextPageOutput(&text_);
    fight = std::make_unique<FightScene>();
    fight->SetName("FIGHT");
  }
  void TearDown() override {
    fight.reset();
    windowlayouts::Forget();
    SetDefaultTextPageOutput(nullptr);
    characters::SetGameCounters(nullptr);
    GameSystem::DestroyInstance();
    FrameClock::DestroyInstance();
  }

  RandomGenerator& Random() { return *gs->random; }
  // A scene of class S named `name` made the fixture's battle.
  template <class S>
  S* Make(const char* name) {
    auto scene = std::make_unique<S>();
    scene->SetName(name);
    S* raw = scene.get();
    fight = std::move(scene);
    return raw;
  }

  Character* AddMember(const std::string& name, std::int32_t speed = 10, std::int32_t hp = 100) {
    auto* c = new Character;
    c->SetString(attr::kFamilyName, "苗");
    c->SetString(attr::kName, name);
    c->SetString(attr::kStatus, "正常");
    c->SetInt(attr::kSpeed, speed);
    c->SetInt(attr::kHp, hp);
    c->SetInt(attr::kMaxHp, hp);
    c->SetInt(attr::kLifespan, 1000);
    c->SetInt(attr::kStrength, 50);
    c->SetInt(attr::kAttack, 50);
    for (const char* slot : attr::kSlots) c->SetString(slot, "");  // empty slots take equipment
    party->party.push_back(c);
    party->RelinkParty();
    return c;
  }
  // The battle's actions of class A in its ordered, second ordered, main and parallel queues.
  template <class A>
  std::vector<A*> Queued() const {
    std::vector<A*> found;
    for (const ActionManager::Queue* q :
         {&fight->actions->ordered, &fight->actions->ordered2, &fight->actions->main, &fight->actions->parallel})
      for (Action* a : *q)
        if (auto* x = dynamic_cast<A*>(a)) found.push_back(x);
    return found;
  }
  Enemy* AddEnemy(const std::string& name, std::int32_t speed = 10, std::int32_t hp = 30) {
    Enemy* e = fight->AddEnemy();
    e->SetString(attr::kName, name);
    e->SetInt(attr::kSpeed, speed);
    e->SetInt(attr::kHp, hp);
    e->SetInt(attr::kMaxHp, hp);
    e->SetInt(attr::kAttack, 9);
    return e;
  }
  void Equip(Character* c, const std::string& itemName) {
    auto* item = new InventoryItem;
    item->Initialize(itemName, 1);
    c->AddItem(item);
    c->EquipItem(item, gs->items->Find(itemName));
    ASSERT_TRUE(c->IsEquippedWith(gs->items->Find(itemName)->category, itemName)) << itemName;
  }
  // The scene as a battle finds it between turns: an action manager, empty turn lists.
  void Prepare() {
    if (!fight->actions) fight->actions = std::make_unique<ActionManager>();
  }
  // Steps the loop, 25 ms of game time a step, until it reaches the state; false when it
  // did not within the steps.
  // With holdDefend the right key (the menu's "防御") is down on every step (a finished
  // action takes the step's press away).
  bool RunUntilState(int state, int steps = 2000, bool holdDefend = false) {
    for (int i = 0; i < steps; ++i) {
      if (fight->State() == state) return true;
      FrameClock::Instance()->gameTime += 25;
      gs->input.frame = InputFrame{};
      gs->input.frame.moveX = holdDefend ? 1 : 0;
      fight->Update(nullptr);
    }
    gs->input.frame = InputFrame{};
    return fight->State() == state;
  }
  // Lets every queued action run out.
  void Drain(int steps = 2000) {
    for (int i = 0; i < steps && !fight->actions->IsFinished(); ++i) {
      FrameClock::Instance()->gameTime += 25;
      fight->actions->Update();
    }
  }
};

}  // namespace battletest
