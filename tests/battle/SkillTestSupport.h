// What the enemy-action, skill and weapon tests share: a member and an enemy facing each
// other, the pop-up numbers a timeline queued, and the actions of one class it holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/actions/EffectActions.h"
#include "app/actions/SpriteActions.h"
#include "data/RecordTable.h"
#include "data/SkillTable.h"
#include "tests/battle/BattleFixture.h"

namespace battletest {

struct Popup {
  int value;  // 0 for a picture in place of digits
  std::uint32_t colour;
  float x, y;
  std::string picture;  // the picture shown for no digits
};

// The pop-ups queued on the manager's ordered queue, in queue order.
inline std::vector<Popup> QueuedPopups(ActionManager* m) {
  std::vector<Popup> popups;
  for (Action* a : m->ordered)
    if (auto* p = dynamic_cast<NumberPopupBase*>(a)) {
      int v = 0;
      for (const auto& digit : p->digits) v = v * 10 + static_cast<int>(digit.second);
      popups.push_back({v, p->colour, p->base[0], p->base[1], p->EmptyPicture()});
    }
  return popups;
}

template <class T>
std::vector<T*> QueuedOf(ActionManager* m) {
  std::vector<T*> found;
  for (auto* queue : {&m->ordered, &m->timed, &m->main, &m->parallel})
    for (Action* a : *queue)
      if (auto* t = dynamic_cast<T*>(a)) found.push_back(t);
  return found;
}

// The sheet animations of one picture (an effect record's) the manager holds.
inline std::size_t QueuedSheetsOf(ActionManager* m, const std::string& picture) {
  std::size_t n = 0;
  for (auto* sheet : QueuedOf<CharacterSheetAnimationAction>(m)) n += sheet->name == picture;
  return n;
}

inline const char* kWeaponsAndArmour =
    "<ROOT>"
    "<アイテム 名前=\"木の棒\" カテゴリ=\"武器\"/>"
    "<アイテム 名前=\"二刀\" カテゴリ=\"武器\" 追加=\"二回攻撃\"/>"
    "<アイテム 名前=\"三刀\" カテゴリ=\"武器\" 追加=\"三回攻撃\"/>"
    "<アイテム 名前=\"運刀\" カテゴリ=\"武器\" 追加=\"N回攻撃\"/>"
    "<アイテム 名前=\"炎刀\" カテゴリ=\"武器\" 追加=\"火魔大50\"/>"
    "<アイテム 名前=\"火刀\" カテゴリ=\"武器\" 追加=\"火大50\"/>"
    "<アイテム 名前=\"眠刀\" カテゴリ=\"武器\" 追加=\"睡\"/>"
    "<アイテム 名前=\"癒刀\" カテゴリ=\"武器\" 追加=\"HP回復火10\"/>"
    "<アイテム 名前=\"ドラゴンの鎧\" カテゴリ=\"鎧\"/>"
    "<アイテム 名前=\"フュザリルの鎧\" カテゴリ=\"鎧\"/>"
    "<アイテム 名前=\"星屑のお守り\" カテゴリ=\"アクセサリ\"/>"
    "</ROOT>";

class SkillTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    gs->items->LoadText(kWeaponsAndArmour, "items2.xml");
    Prepare();
    member = AddMember("一");
    member->home = FigurePoint{528, 240, 0, 0};
    member->position = member->home;
    enemy = AddEnemy("敵", 10, 5000);
    enemy->kind = 1;
    enemy->home = FigurePoint{96, 240, 0, 0};
    enemy->position = enemy->home;
    fight->actingUnit = member;
    fight->targetUnit = enemy;
  }
  void Settings(const std::string& records) { gs->settings->LoadText("<ROOT>" + records + "</ROOT>", "setting.xml"); }
  ActionManager* M() { return fight->actions.get(); }
  Character* member = nullptr;
  Enemy* enemy = nullptr;
};

}  // namespace battletest
